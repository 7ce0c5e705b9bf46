/*
 * Asks for one line of text in a small dialog and passes it to onConfirm. What is typed lives in
 * m_state: onEdited() filters each edit, corrects the field if needed and stores the result, and
 * pressConfirm() reads it from there. The box and the field are kept across rebuilds, so
 * buildBox() sets looks and sizes again each time but connects the field just once, when it is
 * made.
 */
#include "widget/dialog/common/text_field_dialog.h"

#include "common/base/overlay_host.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "res/ui_decorations.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/common/dialog_action_button.h"
#include "widget/dialog/common/text_input_limit.h"
#include "widget/dialog_route.h"
#include "widget/ui_box.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

// The outline is drawn over the finished line edit, whose own frame is turned off in buildBox().
// The pen does not go below 0.5, so the line stays visible at small scales.
void TextFieldDialogInput::paintEvent(QPaintEvent* e) {
    QLineEdit::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = W(0.5);
    const QColor c = hasFocus() ? ThemeConfig::primaryColor() : QColor(0x64, 0x64, 0x64);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), W(6), W(6));
    p.setPen(QPen(c, std::max(w, 0.5)));
    p.drawPath(path);
}

void TextFieldDialogInput::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    update();
}

void TextFieldDialogInput::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    update();
}

// The starting text is cut to the length limit and the caret put at its end before rebuild(),
// since making the field reads both from m_state.
TextFieldDialog::TextFieldDialog(Values values, QWidget* parent)
    : Page(parent)
    , m_values(std::move(values)) {
    m_state.controller = TextInputLimit::truncate(m_values.initialText.value_or(QString()), kMaxLength);
    m_state.cursor = static_cast<int>(m_state.controller.size());
    rebuild();
}

TextFieldDialog* TextFieldDialog::show(Values values) {
    QPointer<TextFieldDialog> guard;
    DialogRoute::open([&] {
        // The values are moved out, so this builder can be run only once.
        auto* d = new TextFieldDialog(std::move(values));
        guard = d;
        return d;
    });
    // Focus is set once the dialog has been opened; the guard covers a dialog that is already
    // gone.
    if (guard && guard->m_field)
        guard->m_field->setFocus();
    return guard;
}

void TextFieldDialog::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // the box is a section so the field inside it is kept: a refresh keeps what is being typed
    auto* box = section(
        QStringLiteral("box"), this, [](QWidget* p) { return new UiBox(UiDecorations::whiteRound8(), p); },
        [this](UiBox* b) { buildBox(b); });
    outer->addWidget(box);
    outer->setSizeConstraint(QLayout::SetFixedSize); // the dialog takes the size of its content
}

void TextFieldDialog::buildBox(UiBox* box) {
    box->setDecoration(UiDecorations::whiteRound8());
    box->setFixedWidth(Wi(322));
    box->setMinimumHeight(Wi(182));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(Wi(24), Wi(20), Wi(24), Wi(20));
    col->setSpacing(0);
    col->addWidget(new UiLabel(m_values.title, UiTextStyles::textBlack14MediumStyle(), box));
    col->addSpacing(Wi(20));

    bool made = false;
    // The factory runs only when there is no field to keep, and made records that. Connecting
    // inside it avoids a second set of connections on a later refresh.
    auto* field = keep(QStringLiteral("field"), box, [this, &made](QWidget* p) {
        made = true;
        auto* f = new TextFieldDialogInput(p);
        f->setFrame(false);
        f->setPlaceholderText(m_values.hintText);
        if (m_values.keyboardType)
            f->setInputMethodHints(*m_values.keyboardType);
        // setText() does not emit textEdited, so filling the field does not go through onEdited().
        f->setText(m_state.controller);
        f->setCursorPosition(m_state.cursor);
        connect(f, &QLineEdit::textEdited, this, &TextFieldDialog::onEdited);
        connect(f, &QLineEdit::returnPressed, this, &TextFieldDialog::pressConfirm);
        return f;
    });
    // the look follows the scale; text, caret, selection and focus stay with the field
    UiLabel::apply(field, UiTextStyles::textBlack12Style());
    QPalette pal = field->palette();
    pal.setColor(QPalette::PlaceholderText, QColor::fromRgba(0xFF99999A));
    pal.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(pal);
    field->setTextMargins(Wi(8), Wi(14) - Wi(3), Wi(8), Wi(14) - Wi(3));
    m_field = field;
    col->addWidget(field);
    col->addSpacing(Wi(32));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addStretch(1);
    m_cancel = dialogActionButton({QStringLiteral("取消"), UiButtonStyle::outlinedButtonD5d5daR6(),
                                   UiTextStyles::textBlack12Style(), 33, 74},
                                  box, this, &TextFieldDialog::pressCancel);
    buttons->addWidget(m_cancel);
    buttons->addSpacing(Wi(12));
    m_confirm = dialogActionButton({QStringLiteral("确定"), UiButtonStyle::themeButtonStyle(),
                                    UiTextStyles::textWhite12MediumStyle(), 33, 74},
                                   box, this, &TextFieldDialog::pressConfirm);
    buttons->addWidget(m_confirm);
    col->addLayout(buttons);

    // Covers a field made anew while the dialog is already showing; on first opening show() sets
    // the focus. The call waits for the next turn of the event loop, and is dropped if the field
    // is destroyed before then.
    if (made && isVisible())
        QTimer::singleShot(0, field, [field] { field->setFocus(); });
}

// Each formatter gets the last accepted text and the result of the one before it; empty ones are
// skipped. The length limit comes last, so no formatter can push the text past it.
void TextFieldDialog::onEdited(const QString& edited) {
    QString next = edited;
    for (const auto& f : m_values.inputFormatters)
        if (f)
            next = f(m_state.controller, next);
    next = TextInputLimit::apply(m_state.controller, next, kMaxLength);
    if (next != edited && m_field) {
        // If the edit was refused and the old text returns, the caret goes back to where it was
        // after the last accepted edit. If the text was changed in another way, it goes to the
        // end.
        const int cursor = next == m_state.controller ? m_state.cursor : static_cast<int>(next.size());
        // Keeps the field from sending textChanged for a correction the user did not type.
        QSignalBlocker block(m_field);
        m_field->setText(next);
        m_field->setCursorPosition(std::min(cursor, static_cast<int>(next.size())));
    }
    m_state.controller = next;
    m_state.cursor = m_field ? m_field->cursorPosition() : static_cast<int>(next.size());
}

// The formatter shares ownership of the validator, which must not be null. Only Invalid brings
// back the old text: Intermediate passes, so a value can be typed step by step. The validator
// works on a copy and may alter it, and the altered text is what is returned.
TextInputFormatter TextFieldDialog::formatterFrom(std::shared_ptr<QValidator> validator) {
    return [validator](const QString& oldText, const QString& newText) {
        QString s = newText;
        int pos = static_cast<int>(s.size());
        return validator->validate(s, pos) == QValidator::Invalid ? oldText : s;
    };
}

void TextFieldDialog::pressCancel() {
    DialogRoute::back();
}

// Blank input leaves the dialog open and only shows a hint.
void TextFieldDialog::pressConfirm() {
    if (TextInputLimit::isBlank(m_state.controller)) {
        if (OverlayHost* host = OverlayHost::instance())
            host->showToast(QStringLiteral("请输入内容!"));
        return;
    }
    const QString text = m_state.controller; // exactly as entered
    // The text and the callback are copied before back(), as closing may destroy the dialog and
    // its members. After that call only these locals may be used, and the callback runs with the
    // dialog already told to close.
    const auto cb = m_values.onConfirm;
    DialogRoute::back();
    if (cb)
        cb(text);
}
