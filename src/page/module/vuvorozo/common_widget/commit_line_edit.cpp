/*
 * A line edit that tells the text given by its owner from the text typed by the user, filters
 * typing through formatters and a length limit, and reports its text when the focus leaves. The
 * box below it moves the Tab focus among its fields in reading order and wraps at the ends.
 */
#include "page/module/vuvorozo/common_widget/commit_line_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <algorithm>

CommitLineEdit::CommitLineEdit(QWidget* parent)
    : QLineEdit(parent) {
    connect(this, &QLineEdit::textEdited, this, &CommitLineEdit::onEdited);
}

// Ignores a value equal to the last one given, so a repeated refresh does not wipe out typing.
// Given "5" and typed on to "57", takeText("5") leaves "57", whereas showText("5") puts "5" back.
void CommitLineEdit::takeText(const QString& text) {
    if (m_hasGiven && text == m_given)
        return;
    m_hasGiven = true;
    m_given = text;
    m_accepted = text;
    if (QLineEdit::text() != text)
        setText(text);
}

void CommitLineEdit::showText(const QString& text) {
    m_hasGiven = true;
    m_given = text;
    m_accepted = text;
    if (QLineEdit::text() != text)
        setText(text);
}

// setText() does not emit textEdited, so onEdited() is called by hand to apply the same filters as
// real typing.
void CommitLineEdit::typeText(const QString& text) {
    setText(text);
    onEdited(text);
}

// Each formatter gets the last accepted text and the output of the one before it; the limit cuts
// last, so "abcd" with a limit of 3 becomes "abc".
void CommitLineEdit::onEdited(const QString& edited) {
    QString next = edited;
    for (const Formatter& f : m_formatters)
        if (f)
            next = f(m_accepted, next);
    if (m_limit > 0 && next.size() > m_limit)
        next.truncate(m_limit);
    if (next != edited) {
        // A refused edit keeps the cursor near its place; any other correction moves it to the
        // end.
        const int cursor =
            next == m_accepted ? std::min(cursorPosition(), int(next.size())) : int(next.size());
        // Blocks signals so that listeners do not see the correction as another change.
        QSignalBlocker block(this);
        setText(next);
        setCursorPosition(std::min(cursor, int(next.size())));
    }
    m_accepted = next;
}

void CommitLineEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // a context menu of the field itself takes the focus only for a moment
    if (e->reason() == Qt::PopupFocusReason)
        return;
    if (onFocusLost)
        onFocusLost(text());
}

void CommitLineEdit::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (m_enter == EnterAction::next) {
            focusNextPrevChild(true);
            return;
        }
        if (m_enter == EnterAction::finish) {
            // Finishing goes through focusOutEvent(), so onFocusLost reports the text.
            clearFocus();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

QList<QWidget*> FocusScopeBox::focusChain() const {
    QList<QWidget*> fields;
    for (QWidget* w : findChildren<QWidget*>())
        if (w->isEnabled() && w->isVisibleTo(this) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            w->focusProxy() == nullptr)
            fields << w;
    // Orders by top edge, then by left edge, in the box's own coordinates, so nested fields
    // compare correctly.
    std::stable_sort(fields.begin(), fields.end(), [this](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(this, QPoint(0, 0));
        const QPoint pb = b->mapTo(this, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return fields;
}

bool FocusScopeBox::focusNextPrevChild(bool next) {
    const QList<QWidget*> chain = focusChain();
    if (chain.isEmpty())
        return QWidget::focusNextPrevChild(next);
    QWidget* current = focusWidget();
    qsizetype i = chain.indexOf(current);
    // A focus outside the chain enters at the first field going forward and at the last going
    // back.
    if (i < 0)
        i = next ? -1 : 0;
    const qsizetype n = chain.size();
    // Adding n before the second modulo keeps the index from going negative: from 0 backwards with
    // 3 fields, (-1 % 3 + 3) % 3 = 2.
    QWidget* target = chain[((i + (next ? 1 : -1)) % n + n) % n];
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void setPanelFieldPalette(QWidget* editor) {
    QPalette pal = editor->palette();
    const QColor text(0x33, 0x33, 0x33);
    QColor placeholder = text;
    placeholder.setAlpha(128);
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::PlaceholderText, placeholder);
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Window, Qt::transparent);
    editor->setPalette(pal);
}
