/*
 * Lets a user put picture codes into a text field by tapping, and draws text in which those codes
 * appear as inline pictures. A tap or the backspace icon makes the picker read the field's text
 * and caret through EmojiTextTarget, have EmojiCodes compute the edited value, write it back and
 * then run the caller's callback. EmojiText works separately: it parses a string into spans and
 * rebuilds a QTextDocument from them, which then serves both measuring and painting.
 */
#include "widget/emoji_picker/emoji_picker.h"

#include "res/screen_util.h"
#include "widget/ui_tap_area.h"

#include <QAbstractTextDocumentLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

EmojiTextTarget::EmojiTextTarget(QLineEdit* field)
    : QObject(field)
    , m_line(field) {
    // A field that already has the focus sends no FocusIn until it loses and regains it, so the
    // flag starts from the current state.
    m_hadCaret = field->hasFocus();
    field->installEventFilter(this);
}

EmojiTextTarget::EmojiTextTarget(QPlainTextEdit* field)
    : QObject(field)
    , m_plain(field) {
    m_hadCaret = field->hasFocus();
    field->installEventFilter(this);
}

// Only records that the field has been focused and passes the event on. Losing the focus does not
// reset the flag, so the caret still counts after the focus has moved elsewhere.
bool EmojiTextTarget::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn)
        m_hadCaret = true;
    return QObject::eventFilter(watched, e);
}

// Reads the text with the caret as a selection range: in "abcd" with "bc" selected it gives 1 and
// 3, and a bare caret gives two equal numbers. Without a caret, or once the field is destroyed,
// the range keeps the defaults of EmojiEditValue.
EmojiEditValue EmojiTextTarget::value() const {
    EmojiEditValue v;
    if (m_line) {
        v.text = m_line->text();
        if (m_hadCaret) {
            if (m_line->hasSelectedText()) {
                v.selectionStart = m_line->selectionStart();
                v.selectionEnd = m_line->selectionEnd();
            } else {
                // QLineEdit reports -1 as selectionStart when nothing is selected, so the cursor
                // position is used instead.
                v.selectionStart = v.selectionEnd = m_line->cursorPosition();
            }
        }
    } else if (m_plain) {
        v.text = m_plain->toPlainText();
        if (m_hadCaret) {
            const QTextCursor c = m_plain->textCursor();
            v.selectionStart = c.selectionStart();
            v.selectionEnd = c.selectionEnd();
        }
    }
    return v;
}

// The text goes in first, because replacing it moves the cursor. The caret then lands at
// selectionEnd with nothing selected, and a value that carries a caret also marks the field as
// having one.
void EmojiTextTarget::setValue(const EmojiEditValue& v) {
    if (m_line) {
        m_line->setText(v.text);
        if (v.hasCaret()) {
            m_line->setCursorPosition(v.selectionEnd);
            m_hadCaret = true;
        }
    } else if (m_plain) {
        m_plain->setPlainText(v.text);
        if (v.hasCaret()) {
            // textCursor() returns a copy, so the move takes effect only through setTextCursor.
            QTextCursor c = m_plain->textCursor();
            c.setPosition(v.selectionEnd);
            m_plain->setTextCursor(c);
            m_hadCaret = true;
        }
    }
}

namespace {
class EmojiCell : public UiTapArea {
public:
    EmojiCell(int n, std::function<void()> onTap, QWidget* parent)
        : UiTapArea(std::move(onTap), parent)
        , m_n(n) {
        QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Layouts ask for heightForWidth only when the size policy carries this flag.
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
    QSize sizeHint() const override { return QSize(Wi(48), Wi(48)); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return w; } // square cells

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const double pad = W(8);
        const QRectF box = QRectF(rect()).adjusted(pad, pad, -pad, -pad);
        const double side = std::min(box.width(), box.height());
        if (side <= 0)
            return;
        // The picture is requested in device pixels to stay sharp on scaled screens: a side of 32
        // at ratio 1.5 asks for 48, drawn into a 32-wide target.
        const int px = qCeil(side * devicePixelRatioF());
        QRectF target(0, 0, side, side);
        target.moveCenter(box.center());
        p.drawImage(target, EmojiUtil::image(m_n, px));
    }

private:
    int m_n;
};

class BackspaceIcon : public UiTapArea {
public:
    using UiTapArea::UiTapArea;

protected:
    void paintEvent(QPaintEvent*) override {
        // a key with a cross, in blue
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // All points are fractions of the shorter side, so the icon keeps its proportions at any
        // size.
        const double s = std::min(width(), height());
        const QColor blue = QColor::fromRgba(0xFF2196F3);
        QPainterPath key;
        key.moveTo(s * 0.08, s * 0.5);
        key.lineTo(s * 0.32, s * 0.22);
        key.lineTo(s * 0.92, s * 0.22);
        key.lineTo(s * 0.92, s * 0.78);
        key.lineTo(s * 0.32, s * 0.78);
        key.closeSubpath();
        p.fillPath(key, blue);
        QPen pen(Qt::white, s * 0.07, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(s * 0.5, s * 0.38), QPointF(s * 0.74, s * 0.62));
        p.drawLine(QPointF(s * 0.74, s * 0.38), QPointF(s * 0.5, s * 0.62));
    }
};
} // namespace

EmojiPicker::EmojiPicker(EmojiTextTarget* controller, std::function<void(const QString&)> onEmojiSelected,
                         std::function<void()> onBackspacePressed, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_onEmojiSelected(std::move(onEmojiSelected))
    , m_onBackspacePressed(std::move(onBackspacePressed)) {
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_grid = new QWidget;
    m_grid->setAutoFillBackground(false);
    auto* g = new QGridLayout(m_grid);
    const int pad = Wi(10);
    g->setContentsMargins(pad, pad, pad, pad);
    g->setSpacing(0);
    const int count = EmojiUtil::instance().count();
    // Cells count from 0 and pictures from 1: i = 9 sits in row 1, column 2 and shows picture 10.
    for (int i = 0; i < count; ++i) {
        auto* cell = new EmojiCell(
            i + 1, [this, i] { selectEmoji(i); }, m_grid);
        g->addWidget(cell, i / 7, i % 7);
        m_cells << cell;
    }
    for (int c = 0; c < 7; ++c)
        g->setColumnStretch(c, 1);
    // The scroll area takes ownership of the grid, which was created without a parent.
    m_scroll->setWidget(m_grid);
    // A child of the picker rather than of the grid, so it stays in place while the cells scroll.
    m_backspace = new BackspaceIcon([this] { pressBackspace(); }, this);
    m_backspace->setFixedSize(Wi(30), Wi(30));
}

QWidget* EmojiPicker::cell(int index) const {
    return m_cells.value(index);
}

// The field is updated before the callback runs. The target is a child of its field, so when the
// field is destroyed the guarded pointer becomes null and only the callback runs.
void EmojiPicker::selectEmoji(int index) {
    const QString code = EmojiUtil::code(index + 1);
    if (m_controller)
        m_controller->setValue(EmojiCodes::insert(m_controller->value(), code));
    if (m_onEmojiSelected)
        m_onEmojiSelected(code);
}

void EmojiPicker::pressBackspace() {
    if (m_controller)
        m_controller->setValue(EmojiCodes::backspace(m_controller->value()));
    if (m_onBackspacePressed)
        m_onBackspacePressed();
}

void EmojiPicker::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    m_scroll->setGeometry(rect());
    // the cells are square: the grid is as high as its rows at this width
    const int cellSide = (width() - 2 * Wi(10)) / 7;
    // Adding 6 before dividing rounds the rows up: 106 pictures give 16 rows. With a width of 370
    // and a margin of 10, cells are 50 high and the grid at least 820, which scrolls when the
    // panel is lower.
    m_grid->setMinimumHeight(cellSide * ((EmojiUtil::instance().count() + 6) / 7) + 2 * Wi(10));
    m_backspace->move(width() - Wi(20) - m_backspace->width(), height() - Wi(20) - m_backspace->height());
    m_backspace->raise();
}

// taps on the panel's background do nothing and reach nothing behind it
void EmojiPicker::mousePressEvent(QMouseEvent* e) {
    e->accept();
}
void EmojiPicker::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
}

EmojiText::EmojiText(const QString& text, std::optional<double> fontSize, QColor color, QWidget* parent)
    : QWidget(parent)
    , m_fontSize(fontSize)
    , m_color(color)
    , m_doc(new QTextDocument(this)) {
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    setText(text);
}

double EmojiText::pictureHeight() const {
    return EmojiCodes::pictureSize(m_fontSize);
}

void EmojiText::setText(const QString& text) {
    m_text = text;
    m_spans = EmojiCodes::parse(text);
    rebuildDocument();
    updateGeometry();
    update();
}

void EmojiText::rebuildDocument() {
    m_doc->clear();
    QFont f = font();
    // Without a given size the widget's own font size stays. The lower bound of 1 is there because
    // setPixelSize needs a value above zero.
    if (m_fontSize)
        f.setPixelSize(qMax(1, qRound(*m_fontSize)));
    m_doc->setDefaultFont(f);
    // The default document margin would add to the measured size and shift the text inward.
    m_doc->setDocumentMargin(0);
    QTextCursor c(m_doc);
    QTextCharFormat plain;
    plain.setForeground(m_color);
    const double h = pictureHeight();
    const int px = qCeil(h * devicePixelRatioF());
    for (const EmojiSpan& s : m_spans) {
        if (s.kind == EmojiSpan::Kind::text) {
            c.insertText(s.text, plain);
            continue;
        }
        // Drops the first and last character of the code and reads the number between them.
        const int n = s.text.mid(1, s.text.size() - 2).toInt();
        const QUrl name(QStringLiteral("emoji:") + QString::number(n));
        // The image format refers to the picture by this name, so the resource is registered under
        // it before the insertion.
        m_doc->addResource(QTextDocument::ImageResource, name, EmojiUtil::image(n, px));
        QTextImageFormat img;
        img.setName(name.toString());
        img.setHeight(h);
        img.setWidth(h); // the pictures are square: fit to height keeps them so
        img.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        img.setToolTip(s.text);
        c.insertImage(img);
    }
}

int EmojiText::heightForWidth(int w) const {
    m_doc->setTextWidth(w);
    return qCeil(m_doc->size().height());
}

QSize EmojiText::sizeHint() const {
    // A width of -1 turns wrapping off, giving the natural size of the text.
    m_doc->setTextWidth(-1);
    const QSizeF s = m_doc->size();
    return QSize(qCeil(s.width()), qCeil(s.height()));
}

void EmojiText::resizeEvent(QResizeEvent*) {
    m_doc->setTextWidth(width());
}

void EmojiText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false); // low filter quality
    // Measuring shares this document and may have left another wrap width, so the real one is set
    // again before drawing.
    m_doc->setTextWidth(width());
    m_doc->drawContents(&p);
}
