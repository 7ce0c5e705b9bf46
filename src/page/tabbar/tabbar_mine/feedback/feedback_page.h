/*
 * Declares a page widget that reaches its controller and its input widgets through QPointer
 * members, which read as null once the object behind them is destroyed, and a binding struct with
 * a single static function for its dependencies.
 */
#pragma once
// The phone-layout feedback page ("意见反馈").
#include "common/base/page.h"

#include <QPointer>

class FeedbackLogic;
class QLineEdit;
class QPlainTextEdit;
class UiButton;

class FeedbackPage : public Page {
    Q_OBJECT
public:
    explicit FeedbackPage(QWidget* parent = nullptr);
    FeedbackLogic* feedbackLogic() const;
    QPlainTextEdit* contentField() const;
    QLineEdit* contactField() const;
    UiButton* submitButton() const;
    // the type buttons in table order
    QList<UiButton*> typeButtons() const;

protected:
    void build() override;

private:
    QPointer<FeedbackLogic> m_logic;
    QPointer<QPlainTextEdit> m_content;
    QPointer<QLineEdit> m_contact;
    QPointer<UiButton> m_submit;
};

struct FeedbackBinding {
    static void dependencies();
};
