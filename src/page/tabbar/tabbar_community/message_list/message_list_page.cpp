/*
 * Builds the notification list page and the widget for each row. The constructor obtains the list
 * controller before it calls rebuild(), because build() does nothing while m_logic is null.
 * build() hands the refresh list a row factory, buildRow(), and a click handler for the whole row.
 * Inside a row, the avatar and name line have their own tap areas, while the passive parts let the
 * mouse through so that a click there counts for the row. Row callbacks hold a QPointer to the
 * controller and a copy of the notification, so they don't depend on the page object.
 */
#include "page/tabbar/tabbar_community/message_list/message_list_page.h"

#include "page/tabbar/tabbar_community/community_assets.h"

#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_community/community_routes.h"
#include "page/tabbar/tabbar_community/widget/community_parts.h"
#include "page/tabbar/tabbar_community/widget/content_span_text.h"
#include "res/screen_util.h"
#include "widget/refresh/ui_list_builders.h"
#include "widget/ui_load_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The grey box behind the post's picture or text.
class MessageListThumbBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0xF8, 0xF8, 0xFA)); }
};

// One line cut with an ellipsis.
class MessageListName : public QWidget {
public:
    // The font is fixed at construction because the height, both size hints and the painting all
    // measure with it. The text is also published as a dynamic property, since the widget draws it
    // itself and has no label to ask.
    MessageListName(QString text, QWidget* parent)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_font(communityFont(14, QFont::Medium)) {
        setObjectName(QStringLiteral("senderName"));
        setProperty("text", m_text);
        // Clicks pass through to the parent name line, which is the tap area that opens the
        // sender.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setFixedHeight(QFontMetrics(m_font).height());
    }
    // The hint asks for the uncut width while the minimum is zero, so a layout short of space may
    // squeeze the name instead of widening the row.
    QSize sizeHint() const override { return {QFontMetrics(m_font).horizontalAdvance(m_text), height()}; }
    QSize minimumSizeHint() const override { return {0, height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(m_font);
        p.setPen(ContentSpanText::kHighlight);
        // The cut is computed from the current width on each paint, so a resized row gets a
        // matching ellipsis without any stored state.
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(m_font).elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
    QFont m_font;
};

} // namespace

MessageListPage::MessageListPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("MessageListPage"));
    initCommunityAssets();
    m_logic = logicAs<MessageListLogic>();
    // An already registered controller is reused. Otherwise the binding has to register one first,
    // or the second lookup would have nothing to find.
    if (!m_logic) {
        MessageListBinding::dependencies();
        m_logic = Get::find<MessageListLogic>();
    }
    setLogic(m_logic);
    rebuild();
}

// The returned row has no parent, so whoever receives it takes ownership. Its child widgets are
// parented beneath it and go with it.
QWidget* MessageListPage::buildRow(const NotifiesEntity& n, QPointer<MessageListLogic> logic) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("notification"));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(Wi(14), Wi(14), Wi(14), Wi(14));
    row->setSpacing(0);
    row->setAlignment(Qt::AlignTop);
    // The notification is captured by value because the tap comes long after the reference n may
    // have ended. Once the controller is destroyed the QPointer is null and the tap does nothing.
    auto sender = [logic, n] {
        if (logic)
            logic->senderAction(n);
    };
    // A missing flag counts as 0, so only an explicit 1 hides the avatar and adds the tag.
    const bool anonymousSender = n.sendUserAnonymous.value_or(0) == 1;

    // the sender's avatar
    auto* avatarTap = new CommunityTapArea(sender, w);
    avatarTap->setObjectName(QStringLiteral("senderAvatar"));
    avatarTap->setFixedSize(Wi(40), Wi(40));
    if (anonymousSender) {
        auto* icon = UiLoadImage::svgIcon(
            QStringLiteral("assets/images/svg/community/icon_anonymous_avatar.svg"), 40, avatarTap);
        icon->setObjectName(QStringLiteral("anonymousAvatar"));
    } else {
        UiLoadImage::Args a;
        a.placeholder = QStringLiteral("assets/images/img/common/icon_avatar_placeholder2.png");
        // A missing sender and a sender without an avatar both end as an empty string, which makes
        // the local placeholder the picture itself and skips the network load type.
        const QString url = n.sendUser ? n.sendUser->avatarUrl.value_or(QString()) : QString();
        if (url.isEmpty()) {
            a.url = a.placeholder;
        } else {
            // The order matters: oss() works on the stored value, and thumbnail() is applied to
            // its result.
            a.url = StringUtil::thumbnail(StringUtil::oss(url));
            a.loadType = LoadType::network;
        }
        a.width = W(40);
        a.height = W(40);
        a.radius = W(6);
        auto* img = new UiLoadImage(std::move(a), avatarTap);
        img->setFixedSize(Wi(40), Wi(40));
        // Without this the picture covering the tap area would be hit first instead of the area
        // that carries the sender action.
        img->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    row->addWidget(avatarTap, 0, Qt::AlignTop);
    row->addSpacing(Wi(12));

    // name line, event, time
    auto* col = new QVBoxLayout;
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* nameLine = new CommunityTapArea(sender, w);
    nameLine->setObjectName(QStringLiteral("nameLine"));
    auto* nameRow = new QHBoxLayout(nameLine);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(0);
    nameRow->addWidget(new MessageListName(MessageListLogic::senderName(n), nameLine));
    if (anonymousSender) {
        nameRow->addSpacing(Wi(4));
        auto* tag = UiLoadImage::svgIcon(QStringLiteral("assets/images/svg/community/icon_anonymous_tag.svg"),
                                         16, nameLine);
        tag->setObjectName(QStringLiteral("anonymousTag"));
        nameRow->addWidget(tag);
    }
    // The stretch takes the leftover width, keeping the anonymous tag next to the name rather than
    // at the far edge.
    nameRow->addStretch(1);
    col->addWidget(nameLine);
    col->addSpacing(Wi(4));
    // A like has no text to show, so an icon stands in its place; comments and replies both get
    // the span text below.
    if (MessageListLogic::isLike(n)) {
        auto* like =
            UiLoadImage::svgIcon(QStringLiteral("assets/images/svg/community/icon_comment_like_tag.svg"), 14,
                                 w, ContentSpanText::kHighlight);
        like->setObjectName(QStringLiteral("likeIcon"));
        col->addWidget(like, 0, Qt::AlignLeft);
    } else {
        // Stays empty for a comment, so only a notification that is neither a like nor a comment
        // reacts to taps inside its text. The type of the tapped span tells receiverAction() which
        // part was hit.
        ContentSpanTapCallback onTap;
        if (!MessageListLogic::isComment(n))
            onTap = [logic, n](const ContentSpanTap& t) {
                if (logic)
                    logic->receiverAction(n, t.type);
            };
        // the item made in place: GCC 12 takes the texts of a moved temporary one for maybe uninitialised
        const std::optional<ContentSpanItem> item(std::in_place, std::in_place_type<NotifiesEntity>, n);
        auto* text = new ContentSpanText(MessageListLogic::eventText(n), ContentSpanBuilder(item),
                                         communityFont(14), QColor(0x33, 0x33, 0x33), std::move(onTap), w);
        text->setObjectName(QStringLiteral("event"));
        text->setMaxLines(2);
        col->addWidget(text);
    }
    col->addSpacing(Wi(6));
    auto* time = new QLabel(w);
    time->setObjectName(QStringLiteral("time"));
    // Plain text keeps QLabel from guessing at markup in the string.
    time->setTextFormat(Qt::PlainText);
    time->setText(StringUtil::timeToMdhm(n.createdAt.value_or(QString())));
    time->setFont(communityFont(11));
    QPalette pal = time->palette();
    pal.setColor(QPalette::WindowText, QColor(0x99, 0x99, 0x9A));
    time->setPalette(pal);
    time->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(time);
    // Only this column stretches; the avatar, gaps and post box are fixed. If Wi(x) gave x in a
    // row 375 wide, the column would get 375 - 28 - 40 - 12 - 14 - 60 = 221.
    row->addLayout(col, 1);
    row->addSpacing(Wi(14));

    // the post's picture, else its text
    auto* box = new MessageListThumbBox(w);
    box->setObjectName(QStringLiteral("postBox"));
    box->setFixedSize(Wi(60), Wi(60));
    // The attribute covers the box's children as well, so a click on the picture or text reaches
    // the row and opens the post.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    // A missing media record, a missing address and an empty address are treated alike: the box
    // falls back to the post's text.
    const QString mediaUrl = n.media ? n.media->url.value_or(QString()) : QString();
    if (!mediaUrl.isEmpty()) {
        UiLoadImage::Args a;
        a.url = StringUtil::thumbnailWFix(StringUtil::oss(mediaUrl), W(60));
        a.loadType = LoadType::network;
        a.placeholder = QStringLiteral("assets/images/img/common/icon_image_placeholder.png");
        a.width = W(60);
        a.height = W(60);
        auto* img = new UiLoadImage(std::move(a), box);
        img->setObjectName(QStringLiteral("postPicture"));
        img->setFixedSize(Wi(60), Wi(60));
        boxLayout->addWidget(img, 0, Qt::AlignCenter);
    } else {
        QFont f = communityFont(11);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
        // The default builder and the empty callback leave this text without an item or tap
        // handling, unlike the event text above.
        auto* text = new ContentSpanText(n.postContent.value_or(QString()), ContentSpanBuilder(), f,
                                         QColor(0x33, 0x33, 0x33), {}, box);
        text->setObjectName(QStringLiteral("postText"));
        text->setMaxLines(3);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        boxLayout->addWidget(text, 0, Qt::AlignCenter);
    }
    row->addWidget(box, 0, Qt::AlignTop);
    return w;
}

void MessageListPage::build() {
    if (!m_logic)
        return;
    // The lambdas capture this local pointer rather than the page, so a late click or row request
    // checks the controller without touching the page.
    QPointer<MessageListLogic> logic = m_logic;
    RefreshListItemArgs<NotifiesEntity> args;
    args.padding = QMarginsF(0, W(2), 0, W(2));
    args.cacheExtent = 2000;
    args.onItemClick = [logic](const NotifiesEntity& n, int) {
        if (logic)
            logic->toCommentDetail(n);
    };
    QWidget* list = nullptr;
    {
        // The page's scope is current only while the list is built, so anything registered during
        // that call belongs to this page. The braces end it before the page frame is assembled.
        Get::Enter in(scope());
        list = buildRefreshListWidget<NotifiesEntity, MessageListLogic>(
            [logic](const NotifiesEntity& n, int) { return buildRow(n, logic); }, std::move(args));
    }
    CommunityParts::titledListPage(this, CommunityRoutes::messageListPage.title, list);
}
