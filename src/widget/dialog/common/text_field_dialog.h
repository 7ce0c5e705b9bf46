#pragma once
// Asks for one short line of text (at most 20 characters); blank input is refused with a toast.
#include "common/base/logic.h"
#include "common/base/page.h"

#include "widget/ui_box.h"
#include "widget/ui_button.h"
#include <QLineEdit>
#include <QPointer>
#include <QValidator>
#include <functional>
#include <memory>
#include <optional>

// An input filter: the text the field takes for an edit from the old to the new text.
using TextInputFormatter = std::function<QString(const QString& oldText, const QString& newText)>;

// The field's text and cursor, kept across rebuilds of the dialog.
struct TextFieldState {
    QString controller;
    int cursor = 0;
};

// The bordered one-line field of the dialog.
class TextFieldDialogInput : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

class TextFieldDialog : public Page {
    Q_OBJECT
public:
    struct Values {
        QString title;
        std::optional<QString> initialText;
        QString hintText;
        std::optional<Qt::InputMethodHints> keyboardType;
        std::function<void(const QString&)> onConfirm;
        std::vector<TextInputFormatter> inputFormatters;
    };

    static constexpr int kMaxLength = 20;

    // An input filter from a validator (such as the decimal-number one): input it calls invalid is
    // not taken, and its fix-ups (a bound in place of an out-of-range number) are kept.
    static TextInputFormatter formatterFrom(std::shared_ptr<QValidator> validator);

    explicit TextFieldDialog(Values values, QWidget* parent = nullptr);
    static TextFieldDialog* show(Values values);

    QLineEdit* field() const { return m_field; }
    UiButton* cancelButton() const { return m_cancel; }
    UiButton* confirmButton() const { return m_confirm; }
    QString text() const { return m_state.controller; }

    void pressCancel();
    void pressConfirm();

protected:
    void build() override;

private:
    void buildBox(UiBox* box);
    void onEdited(const QString& text);

    Values m_values;
    TextFieldState m_state;
    QPointer<QLineEdit> m_field;
    QPointer<UiButton> m_cancel;
    QPointer<UiButton> m_confirm;
};
