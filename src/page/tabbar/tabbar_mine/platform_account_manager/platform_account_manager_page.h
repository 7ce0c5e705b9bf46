/*
 * Declares a page widget that holds its logic through a QPointer, so the handle turns null when
 * the logic is destroyed, and a binding struct that registers that logic.
 */
#pragma once
// The phone-layout overview of open-platform accounts ("平台账号管理").
#include "common/base/page.h"

#include <QPointer>

class PlatformAccountManagerLogic;
class PlatformRowButton;

class PlatformAccountManagerPage : public Page {
    Q_OBJECT
public:
    explicit PlatformAccountManagerPage(QWidget* parent = nullptr);
    PlatformAccountManagerLogic* managerLogic() const;
    // the rows in order
    QList<PlatformRowButton*> rows() const;

protected:
    void build() override;

private:
    QPointer<PlatformAccountManagerLogic> m_logic;
};

struct PlatformAccountManagerBinding {
    static void dependencies();
};
