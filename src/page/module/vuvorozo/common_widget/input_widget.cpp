/*
 * Wraps one of two editors, chosen for good at construction, in a painted box and reports its text
 * when the focus leaves. The panel's values come in through setValues, which sizes the box and
 * passes filters, hint and text to the editor. Typing runs through the filters at each edit; the
 * focus loss then goes through onFocusLost to commit, which calls the callback of the latest
 * setValues. The editor draws no frame, so this widget watches its focus events to repaint the
 * outline.
 */
#include "page/module/vuvorozo/common_widget/input_widget.h"

#include "res/screen_util.h"
#include "res/theme_config.h"

#include <QFocusEvent>
#include <QPainter>
#include <QVBoxLayout>

CommitTextEdit::CommitTextEdit(QWidget* parent)
    : QPlainTextEdit(parent) {
    connect(this, &QPlainTextEdit::textChanged, this, &CommitTextEdit::onChanged);
}

void CommitTextEdit::takeText(const QString& text) {
    if (m_hasGiven && text == m_given)
        return;
    showText(text);
}

// The panel's text becomes both the given and the accepted one without passing the filters, as
// m_applying silences onChanged. An equal text is not set again, because setPlainText would reset
// the cursor and the undo history.
void CommitTextEdit::showText(const QString& text) {
    m_hasGiven = true;
    m_given = text;
    m_accepted = text;
    if (toPlainText() != text) {
        m_applying = true;
        setPlainText(text);
        m_applying = false;
    }
}

// Each filter gets the last accepted text and the result of the filter before it, so their order
// matters; empty ones are skipped.
void CommitTextEdit::onChanged() {
    if (m_applying)
        return;
    const QString edited = toPlainText();
    QString next = edited;
    for (const auto& f : formatters)
        if (f)
            next = f(m_accepted, next);
    if (next != edited) {
        // Setting the text emits textChanged again; the flag keeps that signal from running the
        // filters a second time. setPlainText also puts the cursor at the start, hence the move to
        // the end.
        m_applying = true;
        setPlainText(next);
        moveCursor(QTextCursor::End);
        m_applying = false;
    }
    m_accepted = next;
}

void CommitTextEdit::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    // An opening popup, such as the context menu, takes the focus for a moment; that is no end of
    // editing.
    if (e->reason() == Qt::PopupFocusReason)
        return;
    if (onFocusLost)
        onFocusLost(toPlainText());
}

InputWidget::InputWidget(Keyboard keyboard, QWidget* parent)
    : QWidget(parent)
    , m_keyboard(keyboard) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Wi(6), Wi(4), Wi(6), Wi(4));
    QFont f = font();
    f.setPixelSize(std::max(1, qRound(sp(12))));
    const auto lost = [this](const QString& text) { commit(text); };
    if (keyboard == Keyboard::number) {
        m_line = new CommitLineEdit(this);
        m_line->setFrame(false);
        m_line->setFont(f);
        m_line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        m_line->setEnterAction(CommitLineEdit::EnterAction::finish);
        setPanelFieldPalette(m_line);
        m_line->onFocusLost = lost;
        m_line->installEventFilter(this);
        col->addWidget(m_line);
    } else {
        m_multi = new CommitTextEdit(this);
        m_multi->setFrameShape(QFrame::NoFrame);
        m_multi->setFont(f);
        setPanelFieldPalette(m_multi);
        m_multi->onFocusLost = lost;
        m_multi->installEventFilter(this);
        col->addWidget(m_multi);
    }
}

QWidget* InputWidget::editor() const {
    return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_multi);
}

QString InputWidget::text() const {
    return m_line ? m_line->text() : m_multi->toPlainText();
}

void InputWidget::setValues(Values values) {
    m_values = std::move(values);
    setFixedSize(Wi(m_values.size.width()), Wi(m_values.size.height()));
    if (m_line) {
        m_line->setFormatters(m_values.inputFormatters);
        m_line->setAlignment(m_values.textAlign | Qt::AlignVCenter);
        m_line->setPlaceholderText(m_values.hintText);
        m_line->takeText(m_values.text);
    } else {
        m_multi->formatters = m_values.inputFormatters;
        m_multi->setPlaceholderText(m_values.hintText);
        m_multi->takeText(m_values.text);
    }
    update();
}

void InputWidget::commit(const QString& text) {
    if (text.isEmpty() && !m_values.allowEmpty)
        return;
    // Called through a copy: the callback may lead to setValues, which replaces m_values while the
    // function still runs.
    if (const auto cb = m_values.onChanged)
        cb(text);
}

bool InputWidget::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
        update(); // the outline follows the focus
    return QWidget::eventFilter(o, e);
}

void InputWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so that the stroke is not cut in half by the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool focused = editor() && editor()->hasFocus();
    if (focused)
        p.setPen(QPen(ThemeConfig::primaryColor(), W(0.7)));
    else if (m_values.borderColor)
        p.setPen(QPen(*m_values.borderColor, W(0.7)));
    else
        p.setPen(Qt::NoPen);
    p.setBrush(m_values.fillColor);
    p.drawRoundedRect(r, W(4), W(4));
}
