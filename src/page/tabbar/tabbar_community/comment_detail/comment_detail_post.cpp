/*
 * Builds the post's block: avatar on the left, and on the right a column of header, text,
 * pictures, topics and footer. Parts without data are left out, and so is the delete button when
 * its callback is empty. Clicks run the callbacks passed in, except on a topic, which opens its
 * page through the community navigation. The result also hands back the "more" button, so the
 * caller can refer to it later.
 */
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_post.h"

#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_model.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_parts.h"
#include "page/tabbar/tabbar_community/community_nav.h"
#include "page/tabbar/tabbar_community/model/moment_post_info.h"
#include "page/tabbar/tabbar_community/widget/community_parts.h"
#include "page/tabbar/tabbar_community/widget/content_item_model.h"
#include "page/tabbar/tabbar_community/widget/content_span_text.h"
#include "res/screen_util.h"
#include "widget/extend_wrap/custom_wrap.h"
#include "widget/ui_assets.h"
#include "widget/ui_load_image.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

// The report button's picture: the left arrow turned a quarter counter-clockwise, pointing down.
class CommentDetailDownArrow : public QWidget {
public:
    explicit CommentDetailDownArrow(QWidget* parent)
        : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Copies the parent's rectangle once and does not follow later changes, so the parent must
        // have its final size before this is created.
        setGeometry(parent->rect());
        m_svg.load(UiAssets::bytes(QStringLiteral("assets/images/svg/tool/desktop_arrow_left.svg")));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_svg.isValid())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c = QRectF(rect()).center();
        // Moving the origin to the centre first makes the turn happen in place. At -90 degrees a
        // tip at (-1, 0) lands on (0, 1), which is down, as y grows downwards.
        p.translate(c);
        p.rotate(-90);
        const double side = W(16);
        // The square is centred on the moved origin: a side of 16 runs from -8 to 8 both ways.
        m_svg.render(&p, QRectF(-side / 2, -side / 2, side, side));
    }

private:
    QSvgRenderer m_svg;
};

// A one-line name cut with an ellipsis to the width it gets.
class CommentDetailName : public QWidget {
public:
    CommentDetailName(QString text, QFont font, QColor colour, QWidget* parent)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_font(std::move(font))
        , m_colour(colour) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Reads the member because the parameter has been moved from. The class has no Q_OBJECT,
        // so a dynamic property is how the full name can be read through a plain QWidget.
        setProperty("text", m_text);
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override {
        const QFontMetrics fm(m_font);
        // One pixel over the measured width, so a name that gets its full hint has room without
        // being cut.
        return {fm.horizontalAdvance(m_text) + 1, fm.height()};
    }
    // A minimum width of 0 lets the layout squeeze a long name and keep the tag and the report
    // button visible; the ellipsis then appears in paintEvent.
    QSize minimumSizeHint() const override { return {0, QFontMetrics(m_font).height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(m_font);
        p.setPen(m_colour);
        const QFontMetrics fm(m_font);
        // Cut anew on each paint from the current width, so resizing needs no extra handling, and
        // m_text keeps the full name.
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
    QFont m_font;
    QColor m_colour;
};

} // namespace

namespace CommentDetailPost {
namespace {
// Needs post.medias to be set and not empty, as it dereferences it and may read the first entry;
// build() checks both before the call.
QWidget* pictures(const MomentPostInfo& post, QWidget* parent) {
    using namespace ContentItemModel;
    const std::vector<MomentMediasInfo>& medias = *post.medias;
    // Zero columns means a single picture, which the code below shows without a grid and sizes
    // from its own width and height. The grid branch divides by columns, so the zero case must
    // return first.
    const int columns = CommentDetailModel::pictureColumns(int(medias.size()));
    const PostPictures sources = CommunityParts::postPictures(medias, columns == 0);
    auto picture = [&](int i, QSizeF size, QWidget* p) {
        return CommunityParts::postPicture(sources, i, size, columns != 0, p);
    };
    if (columns == 0)
        return picture(0, singlePictureBox(medias[0].width, medias[0].height, W(215)), parent);
    auto* host = new QWidget(parent);
    host->setObjectName(QStringLiteral("pictureGrid"));
    auto* layout = new QGridLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    const double gap = W(4);
    layout->setSpacing(qRound(gap));
    const double width = columns == 2 ? W(180) : W(293);
    // The gaps are taken off before dividing. In unscaled units three columns give (293 - 2 * 4) /
    // 3 = 95 and two give (180 - 4) / 2 = 88.
    const double cell = (width - gap * (columns - 1)) / columns;
    for (int i = 0; i < int(medias.size()); ++i)
        layout->addWidget(picture(i, QSizeF(cell, cell), host), i / columns, i % columns);
    host->setProperty("columns", columns);
    return host;
}
} // namespace

Built build(const MomentPostInfo& post, Actions actions, QWidget* parent) {
    using namespace ContentItemModel;
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("post"));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(Wi(16), Wi(16), Wi(16), Wi(12));
    row->setSpacing(Wi(10));

    // Copies the person callback, because the header below takes it by move; swapping the two
    // would leave the avatar with an empty one.
    auto* avatar = new CommentDetailTapArea(actions.person, w);
    avatar->setObjectName(QStringLiteral("avatar"));
    avatar->setFixedSize(Wi(40), Wi(40));
    CommentDetailParts::avatar(anonymousAvatar(post), post.user, 40, false, avatar);
    row->addWidget(avatar, 0, Qt::AlignTop);

    auto* col = new QVBoxLayout;
    col->setSpacing(Wi(8));
    row->addLayout(col, 1);

    auto* header = new CommentDetailTapArea(std::move(actions.person), w);
    header->setObjectName(QStringLiteral("header"));
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(Wi(4));
    const QString name = post.user ? post.user->nickname.value_or(QString()) : QString();
    auto* nameW =
        new CommentDetailName(name, communityFont(15, QFont::Medium), QColor(0x57, 0x6B, 0x95), header);
    nameW->setObjectName(QStringLiteral("name"));
    h->addWidget(nameW);
    if (anonymousMark(post)) {
        auto* tag = UiLoadImage::svgIcon(CommentDetailParts::kAnonTag, 16, header);
        tag->setFixedSize(Wi(30), Wi(16));
        h->addWidget(tag);
    }
    h->addStretch(1);
    // Lies inside the tappable header but accepts its own clicks, so reporting does not also open
    // the author's posts.
    auto* report = new CommentDetailTapArea(std::move(actions.report), header);
    report->setObjectName(QStringLiteral("report"));
    report->setFixedSize(Wi(24), Wi(24));
    // Created after setFixedSize, since the arrow takes over the button's rectangle in its
    // constructor. The button becomes its owner through the parent argument.
    new CommentDetailDownArrow(report);
    h->addWidget(report);
    col->addWidget(header);

    const QString content = post.content.value_or(QString());
    if (!content.isEmpty()) {
        auto* text = new ContentSpanText(content, ContentSpanBuilder(), communityFont(16),
                                         QColor(0x19, 0x19, 0x19), {}, w);
        text->setObjectName(QStringLiteral("text"));
        col->addWidget(text);
    }
    // This check is what allows pictures() to dereference medias and read its first entry.
    if (post.medias && !post.medias->empty())
        col->addWidget(pictures(post, w), 0, Qt::AlignLeft);
    if (post.tags && !post.tags->empty()) {
        auto* chips = new QWidget(w);
        chips->setObjectName(QStringLiteral("topics"));
        auto* wrap = new CustomWrap(std::nullopt, W(8), W(8), chips);
        for (const MomentTags& t : *post.tags) {
            auto* chip = new CommentDetailTapArea(
                [t] {
                    CommunityNav::instance().open(CommunityNav::Target::topicPosts,
                                                  QString::fromStdString(t.toJson().dump()));
                },
                chips);
            chip->setObjectName(QStringLiteral("topic"));
            auto* ch = new QHBoxLayout(chip);
            ch->setContentsMargins(Wi(8), Wi(3), Wi(8), Wi(3));
            ch->setSpacing(Wi(2));
            ch->addWidget(UiLoadImage::svgIcon(
                QStringLiteral("assets/images/svg/community/icon_topic_tag.svg"), 14, chip));
            // An empty name is treated like a missing one, so a chip is never left blank.
            ch->addWidget(CommentDetailParts::text(t.name && !t.name->isEmpty() ? *t.name : kTopicFallback,
                                                   communityFont(12), QColor(0x57, 0x6B, 0x95), chip));
            // A QWidget subclass does not paint a stylesheet background by itself; without this
            // attribute the chip's rounded fill would be missing.
            chip->setAttribute(Qt::WA_StyledBackground);
            chip->setStyleSheet(QStringLiteral("background:#F2F4F8;border-radius:%1px").arg(Wi(10)));
            wrap->addWidget(chip);
        }
        col->addWidget(chips);
    }

    auto* footer = new QHBoxLayout;
    footer->setSpacing(Wi(12));
    footer->addWidget(CommentDetailParts::text(StringUtil::timeToMdhm(post.createdAt.value_or(QString())),
                                               communityFont(12), QColor(0x99, 0x99, 0x9E), w));
    // The caller decides who may delete by setting this callback or leaving it empty.
    if (actions.remove) {
        auto* del = new CommentDetailTapArea(std::move(actions.remove), w);
        del->setObjectName(QStringLiteral("deletePost"));
        del->setFixedSize(Wi(20), Wi(20));
        // No layout here, so the icon is centred by hand: (20 - 16) / 2 = 2 on both axes.
        UiLoadImage::svgIcon(QStringLiteral("assets/images/svg/community/icon_delete.svg"), 16, del)
            ->move(Wi(2), Wi(2));
        footer->addWidget(del);
    }
    footer->addStretch(1);
    auto* more = new CommentDetailTapArea(std::move(actions.more), w);
    more->setObjectName(QStringLiteral("more"));
    more->setFixedSize(Wi(32), Wi(20));
    // The same centring across the width, (32 - 20) / 2 = 6, while the icon already fills the
    // height of 20.
    UiLoadImage::svgIcon(QStringLiteral("assets/images/svg/community/icon_comment_more.svg"), 20, more)
        ->move(Wi(6), 0);
    footer->addWidget(more);
    col->addLayout(footer);
    return {w, more};
}

} // namespace CommentDetailPost
