/*
 * Draws a rounded white panel around a transparent text field, and a flat text button for the sort
 * options. User edits leave through edited() and outside text enters through showText(), with
 * m_applying keeping the second from triggering the first. setLook() and setSquareBottom() store
 * the shape that paintEvent() reads, so both ask for a repaint.
 */
#include "page/tool/text_extract/text_extract_editor/text_editor_panel.h"

#include "widget/ui_label.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

TextEditorPanel::TextEditorPanel(const QString& placeholder, QWidget* parent)
    : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_field = new QPlainTextEdit(this);
    m_field->setObjectName(QStringLiteral("songListField"));
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setPlaceholderText(placeholder);
    m_field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The viewport and the field are both left unfilled, so the white shape painted by the panel
    // shows through.
    m_field->viewport()->setAutoFillBackground(false);
    m_field->setAutoFillBackground(false);
    m_field->setStyleSheet(QStringLiteral("QPlainTextEdit{background:transparent;border:none;}"));
    col->addWidget(m_field);
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires for the replacement made in showText(); the flag holds those
        // back.
        if (!m_applying)
            Q_EMIT edited(m_field->toPlainText());
    });
}

void TextEditorPanel::showText(const QString& text) {
    // the field keeps "\r\n" as one line break, so compare what it would show
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Leaving early keeps the caret and adds no undo step when the field already shows this text,
    // as when an edit is handed straight back.
    if (m_field->toPlainText() == shown)
        return;
    m_applying = true;
    QTextCursor c(m_field->document());
    // Inserting over a full selection keeps the undo history, which setPlainText() would clear.
    // The flag has to stay set past endEditBlock(), where the change is reported.
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.insertText(text);
    c.endEditBlock();
    m_field->moveCursor(QTextCursor::End);
    m_applying = false;
}

void TextEditorPanel::setLook(double radius, const QColor& border, int padding, const TextStyle& text) {
    m_radius = radius;
    m_border = border;
    layout()->setContentsMargins(padding, padding, padding, padding);
    UiLabel::apply(m_field, text);
    // Starts from the field's current palette, so only the placeholder colour is replaced.
    QPalette pal = m_field->palette();
    pal.setColor(QPalette::PlaceholderText, QColor(0x99, 0x99, 0x9A));
    m_field->setPalette(pal);
    update();
}

void TextEditorPanel::setSquareBottom(bool square) {
    if (m_squareBottom == square)
        return;
    m_squareBottom = square;
    update();
}

void TextEditorPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side puts the one-pixel border on whole pixels, so it is neither
    // blurred nor cut off at the edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double rad = m_radius;
    QPainterPath path;
    path.moveTo(r.left(), r.top() + rad);
    // Qt measures angles counter-clockwise from three o'clock, so 180 with a sweep of -90 runs
    // from the left side up to the top. Each corner's box is two radii wide.
    path.arcTo(QRectF(r.left(), r.top(), 2 * rad, 2 * rad), 180, -90);
    path.lineTo(r.right() - rad, r.top());
    path.arcTo(QRectF(r.right() - 2 * rad, r.top(), 2 * rad, 2 * rad), 90, -90);
    if (m_squareBottom) {
        path.lineTo(r.right(), r.bottom());
        path.lineTo(r.left(), r.bottom());
    } else {
        path.lineTo(r.right(), r.bottom() - rad);
        path.arcTo(QRectF(r.right() - 2 * rad, r.bottom() - 2 * rad, 2 * rad, 2 * rad), 0, -90);
        path.lineTo(r.left() + rad, r.bottom());
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * rad, 2 * rad, 2 * rad), 270, -90);
    }
    // Draws the left side back up to the starting point.
    path.closeSubpath();
    p.setBrush(Qt::white);
    p.setPen(m_border.isValid() ? QPen(m_border, 1) : QPen(Qt::NoPen));
    p.drawPath(path);
}

SortOptionButton::SortOptionButton(const QString& text, const TextStyle& style, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style) {
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFont(style.toFont(font()));
}

// The flag only selects the fill in paintEvent(), so each change needs a repaint.
void SortOptionButton::enterEvent(QEnterEvent* e) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(e);
}

void SortOptionButton::leaveEvent(QEvent* e) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void SortOptionButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Pressed takes precedence over hovered; with neither, nothing is filled and the surface
    // behind shows.
    if (m_hovered || isDown())
        p.fillRect(rect(), isDown() ? QColor(0xEC, 0xEF, 0xF6) : QColor(0xF4, 0xF6, 0xFB));
    p.setFont(font());
    p.setPen(m_style.color);
    p.drawText(rect(), Qt::AlignCenter, text());
}
