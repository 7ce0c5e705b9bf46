/*
 * Draws the builder's pieces as one wrapped text and turns mouse positions back into pieces. The
 * text is split once in the constructor, and rebuild writes the pieces into a QTextDocument,
 * giving each tappable one its index as the anchor address. Measuring, painting and hit testing
 * share that document, so each sets the width it needs through layOut first. A line limit shortens
 * only the reported height; the document keeps the full text.
 */
#include "page/tabbar/tabbar_community/widget/content_span_text.h"

#include "res/screen_util.h"
#include "widget/emoji_picker/emoji_util.h"
#include "widget/ui_picture_cache.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {
const QString kContentSpanTagIcon = QStringLiteral("assets/images/svg/community/icon_anonymous_tag.svg");
}

ContentSpanText::ContentSpanText(const QString& text, const ContentSpanBuilder& builder, QFont font,
                                 QColor color, ContentSpanTapCallback onTap, QWidget* parent)
    : QWidget(parent)
    , m_spans(builder.build(text))
    , m_font(std::move(font))
    , m_color(color)
    , m_onTap(std::move(onTap))
    , m_doc(new QTextDocument(this)) {
    // Without tracking, move events arrive only while a button is held, and the cursor would not
    // change on hover.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    rebuild();
}

void ContentSpanText::setMaxLines(int lines) {
    // Zero or less means no limit. The limit feeds heightForWidth, so the parent layout has to ask
    // for the size again as well as repaint.
    m_maxLines = lines;
    updateGeometry();
    update();
}

QString ContentSpanText::plainText() const {
    QString out;
    // The tag is drawn as an icon and adds nothing here, while an emoji adds its code, such as
    // "[7]".
    for (const auto& s : m_spans)
        out += s.kind == ContentSpan::Kind::tag ? QString() : s.text;
    return out;
}

void ContentSpanText::rebuild() {
    m_doc->clear();
    m_doc->setDefaultFont(m_font);
    m_doc->setDocumentMargin(0);
    QTextCursor c(m_doc);
    QTextCharFormat base;
    base.setFont(m_font);
    base.setForeground(m_color);
    QTextCharFormat highlight = base;
    highlight.setForeground(kHighlight);
    highlight.setFontWeight(QFont::Medium);
    // pixelSize is -1 for a font sized in points, so the emoji size then falls back to sp(14).
    const double px = m_font.pixelSize() > 0 ? m_font.pixelSize() : sp(14);
    const double emojiSide = EmojiCodes::pictureSize(px);
    for (int i = 0; i < m_spans.size(); ++i) {
        const ContentSpan& s = m_spans[i];
        switch (s.kind) {
        case ContentSpan::Kind::text:
            c.insertText(s.text, base);
            break;
        case ContentSpan::Kind::emoji: {
            if (s.emoji == 0) {
                c.insertText(s.text, base);
                break;
            }
            const QString name = QStringLiteral("emoji:%1").arg(s.emoji);
            // The picture is requested at twice the drawn side, at least 16 pixels: a side of 18
            // asks for 36. The name depends only on the number, so a repeated emoji shares one
            // resource.
            m_doc->addResource(QTextDocument::ImageResource, QUrl(name),
                               EmojiUtil::image(s.emoji, qMax(16, qRound(emojiSide * 2))));
            QTextImageFormat img;
            img.setName(name);
            img.setWidth(emojiSide);
            img.setHeight(emojiSide);
            img.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            c.insertImage(img);
            break;
        }
        case ContentSpan::Kind::tag: {
            // W(4) of space either side of the W(16) icon.
            const int side = qMax(1, qRound(W(16))), gap = qMax(1, qRound(W(4)));
            // The gaps are part of the picture: with a side of 16 and a gap of 4 the canvas is 24
            // by 16 and the icon starts at x 4. If the icon fails to load, the same space stays
            // blank.
            QImage canvas(side + 2 * gap, side, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::transparent);
            const QImage icon = UiPictureCache::svg(kContentSpanTagIcon, QSize(side, side));
            if (!icon.isNull()) {
                QPainter p(&canvas);
                p.drawImage(gap, 0, icon);
            }
            m_doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("tag:anonymous")), canvas);
            QTextImageFormat img;
            img.setName(QStringLiteral("tag:anonymous"));
            img.setWidth(canvas.width());
            img.setHeight(canvas.height());
            img.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            c.insertImage(img);
            break;
        }
        default: {
            QTextCharFormat f = highlight;
            // Only pieces that would report a tap become anchors; other names get the colour
            // alone. The address is the index into m_spans, which spanAt reads back, so the list
            // must not change without a rebuild.
            if (ContentSpanBuilder::tapReport(s)) {
                f.setAnchor(true);
                f.setAnchorHref(QString::number(i));
            }
            c.insertText(s.text, f);
            break;
        }
        }
    }
}

void ContentSpanText::layOut(int w) const {
    // a new width lays the whole text out again, so the same width is not set twice
    if (m_doc->textWidth() != w)
        m_doc->setTextWidth(w);
}

int ContentSpanText::heightForWidth(int w) const {
    // A negative text width would tell the document not to wrap, hence the minimum of 1.
    layOut(qMax(1, w));
    const double full = m_doc->size().height();
    if (m_maxLines <= 0)
        return qCeil(full);
    int lines = 0;
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            // Lines are counted across blocks, since a line break in the text starts a new block.
            if (++lines > m_maxLines) {
                const QTextLine line = layout->lineAt(i);
                return qCeil(layout->position().y() + line.y());
            }
        }
    }
    return qCeil(full);
}

QSize ContentSpanText::sizeHint() const {
    const int w = width() > 0 ? width() : qRound(W(301));
    return {w, heightForWidth(w)};
}

void ContentSpanText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The document still holds the lines beyond the limit, and the clip keeps them from being
    // drawn below the widget.
    p.setClipRect(rect());
    // heightForWidth may have been asked about another width since the last paint, which leaves
    // the document wrapped for that one.
    layOut(width());
    m_doc->drawContents(&p, QRectF(rect()));
}

int ContentSpanText::spanAt(const QPoint& pos) const {
    layOut(width());
    const QString href = m_doc->documentLayout()->anchorAt(pos);
    bool ok = false;
    // Away from an anchor the address is empty, the conversion fails and the result is -1.
    const int i = href.toInt(&ok);
    return ok ? i : -1;
}

void ContentSpanText::tapSpan(int index) {
    if (index >= 0 && index < m_spans.size())
        ContentSpanBuilder::tap(m_spans[index], m_onTap);
}

void ContentSpanText::mouseMoveEvent(QMouseEvent* e) {
    setCursor(spanAt(e->position().toPoint()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(e);
}

void ContentSpanText::mouseReleaseEvent(QMouseEvent* e) {
    // A release can arrive after the pointer was dragged off the widget; that does not count as a
    // tap.
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
        return;
    const int i = spanAt(e->position().toPoint());
    // Plain text, emoji, the tag and names without a report have no anchor, so a tap on them goes
    // to the plain tap callback if one is set.
    if (i >= 0)
        tapSpan(i);
    else if (m_onPlainTap)
        m_onPlainTap();
}
