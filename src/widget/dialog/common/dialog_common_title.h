#pragma once
// The title row of bottom sheets: close icon, title, check icon, with thin lines above and below.
#include "common/base/logic.h"
#include "common/base/page.h"

#include "widget/ui_icon_button.h"
#include <QPointer>
#include <functional>

class DialogCommonTitle : public Page {
    Q_OBJECT
public:
    DialogCommonTitle(QString title, std::function<void()> onConfirm, std::function<void()> onClose = {},
                      QWidget* parent = nullptr);
    UiIconButton* closeButton() const { return m_close; }
    UiIconButton* confirmButton() const { return m_confirm; }

protected:
    void build() override;
    void paintEvent(QPaintEvent*) override;

private:
    QString m_title;
    std::function<void()> m_onConfirm;
    std::function<void()> m_onClose;
    QPointer<UiIconButton> m_close;
    QPointer<UiIconButton> m_confirm;
};
