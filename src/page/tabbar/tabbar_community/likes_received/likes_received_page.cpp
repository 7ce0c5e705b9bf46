/*
 * Shows who liked one post as a refreshable list of rows with avatar, name and time. The
 * constructor registers a LikesReceivedLogic under a tag of its own and only then calls rebuild,
 * because build needs both the logic and the tag: the list widget is given that tag for its
 * controller. A tap on a row opens the posts of the user who gave the like.
 */
#include "page/tabbar/tabbar_community/likes_received/likes_received_page.h"

#include "page/tabbar/tabbar_community/community_assets.h"

#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_community/community_nav.h"
#include "page/tabbar/tabbar_community/community_routes.h"
#include "page/tabbar/tabbar_community/widget/community_parts.h"
#include "res/screen_util.h"
#include "widget/refresh/ui_list_builders.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QLabel* likesReceivedLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText); // user names are never rich text
    l->setText(text);
    l->setFont(font);
    UiLabel::setTextColour(l, colour);
    return l;
}

// A one-line name cut with an ellipsis to the width it gets.
class LikesReceivedName : public QWidget {
public:
    LikesReceivedName(QString text, QFont font, QWidget* parent)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_font(std::move(font)) {
        setObjectName(QStringLiteral("name"));
        // The class has no Q_OBJECT, so the dynamic property makes the full name readable through
        // a plain QWidget pointer.
        setProperty("text", m_text);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    QString text() const { return m_text; }
    // The hint asks for no width, so a long name never pushes the row wider; the layout gives it
    // what is left. The height is one line of the font.
    QSize sizeHint() const override { return {0, QFontMetrics(m_font).height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(m_font);
        p.setPen(QColor(0x33, 0x33, 0x33));
        // The text is cut anew at each paint from the current width, so resizing shows more or
        // less of the name while m_text stays whole.
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(m_font).elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
    QFont m_font;
};

// One like: avatar, nickname (cut with an ellipsis), time.
QWidget* likesReceivedRow(const CommentLike& like) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("like"));
    w->setFixedHeight(Wi(40));
    w->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Wi(12));
    UiLoadImage::Args a;
    a.width = 40;
    a.height = 40;
    a.radius = W(6);
    a.placeholder = QStringLiteral("assets/images/img/common/icon_avatar_placeholder2.png");
    a.loadType = LoadType::network;
    // A like without a user or avatar leaves the url empty, and a.url is then not set at all,
    // which leaves the image with its placeholder.
    const QString url = like.user ? like.user->avatarUrl.value_or(QString()) : QString();
    if (!url.isEmpty())
        a.url = StringUtil::thumbnailWH(StringUtil::oss(url), W(40), W(40));
    auto* avatar = new UiLoadImage(std::move(a), w);
    avatar->setFixedSize(40, 40);
    row->addWidget(avatar);
    // The fallback covers a missing user and a missing nickname; a nickname that is present but
    // empty is shown as it is.
    const QString name = like.user && like.user->nickname ? *like.user->nickname : QStringLiteral("匿名用户");
    auto* nameLabel = new LikesReceivedName(name, communityFont(14, QFont::Medium), w);
    // Only the name has a stretch factor, so it takes the spare width and the time stays at the
    // right edge.
    row->addWidget(nameLabel, 1);
    row->addWidget(likesReceivedLabel(StringUtil::timeToMdhm(like.createdAt.value_or(QString())),
                                      communityFont(12), QColor(0x99, 0x99, 0x9E), w));
    return w;
}

} // namespace

LikesReceivedPage::LikesReceivedPage(QVariant argument, QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("LikesReceivedPage"));
    initCommunityAssets();
    // The argument is read here, before it is moved into the logic below. At 1000 ms with argument
    // 42 the tag is "100042"; a second page for that post in the same millisecond finds it taken
    // and gets "100042_", so each page has its own controller.
    QString tag = QString::number(QDateTime::currentMSecsSinceEpoch()) + argument.toString();
    while (Get::find<LikesReceivedLogic>(tag))
        tag += QLatin1Char('_');
    m_tag = tag;
    m_logic = &Get::put<LikesReceivedLogic>(std::make_unique<LikesReceivedLogic>(std::move(argument)), m_tag);
    setLogic(m_logic);
    rebuild();
}

void LikesReceivedPage::build() {
    if (!m_logic)
        return;
    RefreshListItemArgs<CommentLike> args;
    args.tag = m_tag;
    args.padding = QMarginsF(W(14), W(14), W(14), W(14));
    args.onItemClick = [](const CommentLike& like, int) {
        // A like without a user id opens the page with 0.
        CommunityNav::instance().open(CommunityNav::Target::userPosts, like.userId.value_or(0));
    };
    args.separatorBuilder = [](const CommentLike&, int) {
        auto* gap = new QWidget;
        gap->setFixedHeight(Wi(24));
        return gap;
    };
    CommunityParts::titledListPage(
        this, CommunityRoutes::likesReceivedPage.title,
        buildRefreshListWidget<CommentLike, LikesReceivedLogic>(
            [](const CommentLike& like, int) { return likesReceivedRow(like); }, std::move(args)));
}
