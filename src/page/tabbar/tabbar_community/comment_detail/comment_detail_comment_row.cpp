/*
 * Builds one comment row from a comment record and a set of callbacks. The row paints its name,
 * tag and time itself and places its child widgets by hand, so the height calculation, the layout,
 * the painting and the hit test must all use the same measurements; nameRect and headerHeight are
 * what they share. The build function creates the children, hands them to the row through its
 * setters and connects the taps. Fold state is only read here: a tap on the fold switch goes out
 * through the callback, and the row shows the new state when it is built again.
 */
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_comment_row.h"

#include "common/http/ui_hooks.h"
#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_model.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_parts.h"
#include "page/tabbar/tabbar_community/community_nav.h"
#include "page/tabbar/tabbar_community/widget/community_parts.h"
#include "page/tabbar/tabbar_community/widget/content_item_model.h"
#include "page/tabbar/tabbar_community/widget/content_span_text.h"
#include "res/screen_util.h"
#include "widget/ui_assets.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>

namespace {

// One comment: avatar, then the name (with the anonymous tag), the delete button and the time on
// one line, the text below and the fold switch under a long text. The header is painted and the
// children placed by hand: a post can carry a thousand of these.
class CommentDetailRow : public QWidget {
public:
    // What the header paints directly; the avatar, text, delete button and fold switch are child
    // widgets instead.
    struct Content {
        QString name;
        bool anonymous = false;
        QString time;
    };
    CommentDetailRow(Content content, QWidget* parent)
        : QWidget(parent)
        , m_content(std::move(content))
        , m_nameFont(communityFont(13, QFont::Medium))
        , m_timeFont(communityFont(11)) {
        // The name is only painted, so the property is what makes it readable from outside.
        setProperty("name", m_content.name);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    std::function<void()> onTap;
    std::function<void()> onPerson;

    // The setters only store the child; its position is set in the next resizeEvent, so they
    // belong before the row is first laid out.
    void setAvatar(QWidget* w) { m_avatar = w; }
    void setText(QWidget* w) { m_text = w; }
    void setDelete(QWidget* w) { m_delete = w; }
    void setFold(QWidget* w) { m_fold = w; }

    bool hasHeightForWidth() const override { return true; }
    // Must add up the same parts as resizeEvent, or the text is clipped or leaves a gap. Unscaled,
    // a width of 300 leaves 262 for the text; a header of 18, the gap of 4 and a text of 40 give
    // 62, and a fold switch 17 high adds 21 to make 83.
    int heightForWidth(int w) const override {
        const int textW = qMax(1, w - left());
        int h = headerHeight() + Wi(4) + (m_text ? m_text->heightForWidth(textW) : 0);
        if (m_fold)
            h += Wi(4) + m_fold->sizeHint().height();
        // A short comment still needs the full height of the avatar.
        return qMax(h, Wi(30));
    }
    QSize sizeHint() const override { return {Wi(300), heightForWidth(Wi(300))}; }

protected:
    int left() const { return Wi(30) + Wi(8); }
    int headerHeight() const { return qMax(QFontMetrics(m_nameFont).height(), Wi(18)); }
    // The name gets what the other header parts leave over, and no more than its own text needs.
    // Unscaled, a row 300 wide with a time of 60, a delete button and a tag leaves 300 - 38 - 64 -
    // 22 - 30 = 146; a longer name is elided when painted. On a very narrow row the room stops at
    // 0.
    QRect nameRect() const {
        const QFontMetrics fm(m_nameFont);
        const int timeW = QFontMetrics(m_timeFont).horizontalAdvance(m_content.time) + Wi(4);
        const int deleteW = m_delete ? m_delete->width() + Wi(4) : 0;
        const int tagW = m_content.anonymous ? Wi(26) + Wi(4) : 0;
        const int room = qMax(0, width() - left() - timeW - deleteW - tagW);
        return QRect(left(), 0, qMin(room, fm.horizontalAdvance(m_content.name) + 1), headerHeight());
    }
    void resizeEvent(QResizeEvent*) override {
        if (m_avatar)
            m_avatar->move(0, 0);
        const int textW = qMax(1, width() - left());
        int y = headerHeight() + Wi(4);
        if (m_text) {
            // The text's height depends on the width it wraps to, and y then moves past it so that
            // the fold switch lands below.
            const int h = m_text->heightForWidth(textW);
            m_text->setGeometry(left(), y, textW, h);
            y += h;
        }
        if (m_fold)
            m_fold->move(left(), y + Wi(4));
        if (m_delete) {
            const QRect n = nameRect();
            // QRect::right() is the last pixel inside the rectangle, so 1 is added to start after
            // it. The button follows the name, and the tag when there is one, with the same
            // offsets nameRect reserved.
            const int x = n.right() + 1 + Wi(4) + (m_content.anonymous ? Wi(26) + Wi(4) : 0);
            m_delete->move(x, (headerHeight() - m_delete->height()) / 2);
        }
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect n = nameRect();
        p.setFont(m_nameFont);
        p.setPen(QColor(0x57, 0x6B, 0x95));
        p.drawText(n, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(m_nameFont).elidedText(m_content.name, Qt::ElideRight, n.width()));
        if (m_content.anonymous)
            p.drawPixmap(n.right() + 1 + Wi(4), (headerHeight() - Wi(14)) / 2, tagPixmap());
        p.setFont(m_timeFont);
        p.setPen(QColor(0x99, 0x99, 0x9E));
        // Drawn over the whole header and aligned right; it does not run into the name because
        // nameRect has already subtracted its width.
        p.drawText(QRect(left(), 0, width() - left(), headerHeight()), Qt::AlignRight | Qt::AlignVCenter,
                   m_content.time);
    }
    // Accepting the press makes the row receive the matching release; QWidget ignores it by
    // default and it would go on to the parent.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        // The tap counts on release, so dragging off the row before letting go cancels it.
        if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
            return;
        const QPoint pos = e->position().toPoint();
        const QRect avatar(0, 0, Wi(30), Wi(30));
        // The person area is the name plus, for an anonymous comment, the tag with its gap (26 + 4
        // = 30). Without an onPerson callback a tap there counts as a tap on the row.
        QRect person = nameRect();
        if (m_content.anonymous)
            person.setRight(person.right() + Wi(30));
        if ((avatar.contains(pos) || person.contains(pos)) && onPerson)
            onPerson();
        else if (onTap)
            onTap();
    }

private:
    // The anonymous tag, drawn once per size.
    static QPixmap tagPixmap() {
        // One pixmap is shared by all rows and rendered again only when the scaled size has
        // changed.
        static QPixmap cached;
        const QSize size(Wi(26), Wi(14));
        if (cached.size() != size) {
            QSvgRenderer svg(UiAssets::bytes(CommentDetailParts::kAnonTag));
            QImage img(size, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            svg.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
            // Painting has to end before the image is converted to a pixmap.
            p.end();
            cached = QPixmap::fromImage(img);
        }
        return cached;
    }

    Content m_content;
    QFont m_nameFont;
    QFont m_timeFont;
    QPointer<QWidget> m_avatar;
    QPointer<QWidget> m_text;
    QPointer<QWidget> m_delete;
    QPointer<QWidget> m_fold;
};

} // namespace

namespace CommentDetailCommentRow {

// The row belongs to parent, and its children to the row. An empty remove callback leaves out the
// delete button, and the header then gives that room to the name.
QWidget* build(const CommentEntity& c, Actions actions, QWidget* parent) {
    using namespace ContentItemModel;
    const bool anonymous = c.userAnonymous.value_or(0) == 1;
    CommentDetailRow::Content content;
    // The fallback name is for a missing user or nickname; the anonymous flag only adds the tag
    // and is passed to the avatar.
    content.name = c.user && c.user->nickname ? *c.user->nickname : kAnonymousName;
    content.anonymous = anonymous;
    content.time = StringUtil::timeToMdhm(c.createdAt.value_or(QString()));
    auto* row = new CommentDetailRow(std::move(content), parent);
    row->setObjectName(QStringLiteral("comment"));
    // Copied here because the text needs the same callback further down, where it is moved; moving
    // it already at this point would leave the text without one.
    row->onTap = actions.tap;
    row->onPerson = std::move(actions.person);
    row->setAvatar(CommentDetailParts::avatar(anonymous, c.user, 30, true, row));

    auto* text = new ContentSpanText(
        CommentDetailModel::commentText(c), ContentSpanBuilder(ContentSpanItem(c)), communityFont(14),
        QColor(0x33, 0x33, 0x33),
        [](const ContentSpanTap& tap) {
            // Only the span of the person being answered reacts here; taps on other span types are
            // dropped.
            if (tap.type != QStringLiteral("receive"))
                return;
            const auto* item = std::get_if<CommentEntity>(&tap.item);
            if (!item)
                return;
            // An anonymous person's posts are not opened; a toast is shown in their place.
            if (item->replyUserAnonymous.value_or(0) == 1)
                UiHooks::toast(kAnonymousToast);
            else
                CommunityNav::instance().open(CommunityNav::Target::userPosts, item->replyUserId.value_or(0));
        },
        row);
    text->setObjectName(QStringLiteral("commentText"));
    // The text widget takes its own mouse input, so a tap beside any span is passed on as a tap on
    // the row.
    text->setOnPlainTap(std::move(actions.tap));
    // the fold test measures the raw content, not the composed reply text
    const bool foldable = isExpansion(c.content.value_or(QString()), W(281), foldFont(sp(13)));
    // An expanded text keeps its full height but still gets the switch below, so that it can be
    // folded again.
    if (foldable && !c.isExpanded)
        text->setMaxLines(CommentDetailModel::kFoldLines);
    row->setText(text);

    if (actions.remove) {
        auto* del = new CommentDetailTapArea(std::move(actions.remove), row);
        del->setObjectName(QStringLiteral("deleteComment"));
        // The tap area is larger than the icon: 14 plus 2 on each side makes 18.
        del->setFixedSize(Wi(18), Wi(18));
        UiLoadImage::svgIcon(QStringLiteral("assets/images/svg/community/icon_delete.svg"), 14, del)
            ->move(Wi(2), Wi(2));
        row->setDelete(del);
    }
    if (foldable) {
        auto* toggle = new CommentDetailTap(c.isExpanded ? QStringLiteral("收起") : QStringLiteral("全文"),
                                            std::move(actions.toggleFold), row);
        toggle->setObjectName(QStringLiteral("fold"));
        toggle->setFont(communityFont(13));
        UiLabel::setTextColour(toggle, QColor(0x57, 0x6B, 0x95));
        // resizeEvent moves the switch but never sizes it, so it must have its final size before
        // it is handed over.
        toggle->adjustSize();
        row->setFold(toggle);
    }
    return row;
}

} // namespace CommentDetailCommentRow
