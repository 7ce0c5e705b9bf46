#pragma once
// The white dialog body of the desktop layout: title row with a close icon, a scrolling message,
// and the cancel and confirm buttons. Every control closes the dialog first, then calls back.
#include "common/base/logic.h"
#include "common/base/page.h"

#include "widget/ui_button.h"
#include "widget/ui_icon_button.h"
#include <QPointer>
#include <functional>

struct DesktopDialogValues {
    QString title;
    QString content;
    std::function<QWidget*()> richContent; // builds the rich message; replaces content when set
    QString cancelText;
    QString confirmText;
    std::function<void()> onConfirm;
    std::function<void()> onCancel;
};

class DesktopDialog : public Page {
    Q_OBJECT
public:
    explicit DesktopDialog(DesktopDialogValues values, QWidget* parent = nullptr);
    const DesktopDialogValues& values() const { return m_values; }

    UiButton* cancelButton() const { return m_cancel; }
    UiButton* confirmButton() const { return m_confirm; }
    UiIconButton* closeButton() const { return m_close; }
    QWidget* messageArea() const { return m_message; }

    void pressClose();
    void pressCancel();
    void pressConfirm();

protected:
    void build() override;

private:
    DesktopDialogValues m_values;
    QPointer<UiButton> m_cancel;
    QPointer<UiButton> m_confirm;
    QPointer<UiIconButton> m_close;
    QPointer<QWidget> m_message;
};
