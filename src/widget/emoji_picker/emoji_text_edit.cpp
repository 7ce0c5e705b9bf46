/*
 * Shows emoji pictures over a document that stays plain text, in two steps that must agree. The
 * highlighter gives every code the width of one picture, so the text layout itself reserves the
 * room. After the base class has painted the text, paintEvent asks pictureRects where the codes
 * landed and draws an image at each place. Both steps take their size from pictureHeight and their
 * codes from EmojiCodes::parse; a change to one step alone would shift pictures away from their
 * gaps.
 */
#include "widget/emoji_picker/emoji_text_edit.h"

#include "widget/emoji_picker/emoji_util.h"

#include <QPainter>
#include <QSyntaxHighlighter>
#include <QTextBlock>

class EmojiTextEdit::Highlighter : public QSyntaxHighlighter {
public:
    Highlighter(EmojiTextEdit* edit)
        : QSyntaxHighlighter(edit->document())
        , m_edit(edit) {}

protected:
    void highlightBlock(const QString& text) override {
        const QFont font = m_edit->font();
        const QFontMetricsF fm(font);
        const double target = m_edit->pictureHeight();
        for (const EmojiSpan& s : EmojiCodes::parse(text)) {
            if (s.kind != EmojiSpan::Kind::emoji)
                continue;
            QTextCharFormat f;
            f.setForeground(Qt::transparent);
            f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            // The spacing applies to each character, so the difference is shared out: with a
            // target of 24 and "[12]" naturally 30 wide, each of the 4 characters gets -1.5 and
            // the run ends 24 wide.
            f.setFontLetterSpacing((target - fm.horizontalAdvance(s.text)) / s.text.size());
            setFormat(s.start, int(s.text.size()), f);
        }
    }

private:
    EmojiTextEdit* m_edit;
};

EmojiTextEdit::EmojiTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_highlighter(new Highlighter(this)) {}

double EmojiTextEdit::pictureHeight() const {
    const QFont f = font();
    // pixelSize() is -1 for a font set in points; QFontInfo then gives the resolved pixel size.
    const double size = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    return EmojiCodes::pictureSize(size > 0 ? std::optional<double>(size) : std::nullopt);
}

QList<QPair<QString, QRectF>> EmojiTextEdit::pictureRects() const {
    QList<QPair<QString, QRectF>> out;
    const double side = pictureHeight();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF geo = blockBoundingGeometry(block).translated(contentOffset());
        if (geo.top() > viewport()->height())
            break;
        for (const EmojiSpan& s : EmojiCodes::parse(block.text())) {
            if (s.kind != EmojiSpan::Kind::emoji)
                continue;
            QTextCursor c(block);
            // s.start counts within the block, while cursor positions count through the whole
            // document.
            c.setPosition(block.position() + s.start);
            const QRect start = cursorRect(c);
            c.setPosition(block.position() + s.start + int(s.text.size()));
            const QRect end = cursorRect(c);
            if (end.top() != start.top())
                continue; // broken over two lines: left as text
            out.append({s.text, QRectF(start.left(), start.center().y() - side / 2, side, side)});
        }
    }
    return out;
}

void EmojiTextEdit::paintEvent(QPaintEvent* e) {
    QPlainTextEdit::paintEvent(e);
    QPainter p(viewport());
    // Rendered in device pixels and drawn into a logical rectangle, which stays sharp on scaled
    // screens: 22.8 at ratio 1.5 is 34.2, rounded up to 35.
    const int px = qCeil(pictureHeight() * devicePixelRatioF());
    for (const auto& [code, rect] : pictureRects()) {
        // Drops the brackets, so "[12]" gives 12; parse has already checked that the code is
        // known.
        const int n = code.mid(1, code.size() - 2).toInt();
        p.drawImage(rect, EmojiUtil::image(n, px));
    }
}

void EmojiTextEdit::changeEvent(QEvent* e) {
    QPlainTextEdit::changeEvent(e);
    // The stored formats hold spacing computed from the old font, so it has to be worked out
    // again.
    if (e->type() == QEvent::FontChange)
        m_highlighter->rehighlight();
}
