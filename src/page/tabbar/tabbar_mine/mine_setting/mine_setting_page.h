/*
 * Declares a page widget that keeps QPointer handles to its logic, a button and a switch, so each
 * handle turns null once the object behind it is destroyed.
 */
#pragma once
// The phone-layout settings page ("设置").
#include "common/base/page.h"

#include <QPointer>

class MineSettingLogic;
class UiButton;
class UISwitch;

class MineSettingPage : public Page {
    Q_OBJECT
public:
    explicit MineSettingPage(QWidget* parent = nullptr);
    MineSettingLogic* settingLogic() const;
    UiButton* bottomButton() const;
    UISwitch* messageSwitch() const;

protected:
    void build() override;

private:
    QPointer<MineSettingLogic> m_logic;
    QPointer<UiButton> m_bottom;
    QPointer<UISwitch> m_switch;
};

struct MineSettingBinding {
    static void dependencies();
};
