/*
 * Builds the card of one community post and routes its taps. The constructor lays out the whole
 * card from m_post, and the tap methods never edit it: a fold toggle hands a changed copy of the
 * post to onChanged, so the new state shows only once the opener supplies it. Choices about
 * content come from ContentItemModel, navigation and dialogs go through ContentItemEnv, and the
 * opener's own work through ContentItemCallbacks. Lambdas for likers and comments carry an index,
 * which the tap methods check again before use.
 */
#include "page/tabbar/tabbar_community/widget/content_item_widget.h"

#include "page/tabbar/tabbar_community/community_assets.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"
#include "common/router/router.h"
#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"
#include "page/tabbar/tabbar_community/community_nav.h"
#include "page/tabbar/tabbar_community/widget/community_parts.h"
#include "page/tabbar/tabbar_community/widget/content_item_model.h"
#include "page/tabbar/tabbar_community/widget/content_span_text.h"
#include "res/screen_util.h"
#include "widget/dialog/common/report_dialogs.h"
#include "widget/painted_widget.h"
#include "widget/ui_flow_layout.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A label whose whole area takes the tap.
class ContentItemTapLabel : public QLabel {
public:
    ContentItemTapLabel(const QString& text, std::function<void()> onTap, QWidget* parent = nullptr)
        : QLabel(parent)
        , m_onTap(std::move(onTap)) {
        setTextFormat(Qt::PlainText); // user text is never rich text
        setText(text);
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    // The event stays accepted even when there is no onTap, so a release on such a label does not
    // travel on to its parent. Labels that should let it through need the transparent attribute,
    // as in buildBox.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

QFont contentItemFont(double size, int weight = QFont::Normal) {
    QFont f(QStringLiteral("HarmonyOS_Sans_SC_Regular"));
    f.setPixelSize(qMax(1, qRound(sp(size))));
    f.setWeight(QFont::Weight(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return f;
}

// A palette colour: cheaper to paint than a style sheet per label.
void contentItemTextColour(QWidget* w, const QColor& c) {
    UiLabel::setTextColour(w, c);
}

} // namespace

// The login flag and user id are a snapshot: a card built with them does not follow a later login
// or logout. The functions, by contrast, look up the router or navigator when they run.
ContentItemEnv ContentItemEnv::current() {
    ContentItemEnv e;
    if (GlobalBloc* bloc = Get::find<GlobalBloc>()) {
        e.isLogin = bloc->isLogin();
        // The id is taken only while logged in; without it the model offers the report button and
        // no delete button.
        if (e.isLogin)
            e.loggedUserId = bloc->state().userInfo.value().id;
    }
    e.toast = [](const QString& t) { UiHooks::toast(t); };
    e.toNamed = [](const QString& name) {
        // Looked up at each tap, so the environment may be made before the router exists; without
        // a router the tap does nothing.
        if (Router* r = Router::instance())
            r->toNamed(name);
    };
    e.closeCurrent = [] {
        if (Router* r = Router::instance())
            r->back();
    };
    e.openUserPosts = [](qint64 id) { CommunityNav::instance().open(CommunityNav::Target::userPosts, id); };
    e.openTopic = [](const MomentTags& t) {
        // The whole tag travels as JSON text, so the opened page holds no reference into this
        // card's post.
        CommunityNav::instance().open(CommunityNav::Target::topicPosts,
                                      QString::fromStdString(t.toJson().dump()));
    };
    e.openLikes = [](qint64 id) { CommunityNav::instance().open(CommunityNav::Target::likes, id); };
    // onResult gets what the detail page returns; toCommentDetail relies on it to learn of a
    // deletion.
    e.openDetail = [](const MomentPostInfo& p, std::function<void(const QVariant&)> onResult) {
        CommunityNav::instance().open(CommunityNav::Target::postDetail,
                                      QString::fromStdString(p.toJson().dump()), std::move(onResult));
    };
    e.report = [](qint64 id, std::function<void()> onBlock) {
        ReportContentDialog::show(id, std::move(onBlock));
    };
    return e;
}

ContentItemWidget::ContentItemWidget(MomentPostInfo contentItem, ContentItemCallbacks callbacks,
                                     ContentItemEnv env, QWidget* parent)
    : QWidget(parent)
    , m_post(std::move(contentItem))
    , m_cb(std::move(callbacks))
    , m_env(std::move(env)) {
    initCommunityAssets();
    build();
}

// Meant to run once per widget: the first layout installs itself on the card, and Qt does not let
// a second one replace it.
void ContentItemWidget::build() {
    using namespace ContentItemModel;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(qRound(W(16)), qRound(W(16)), qRound(W(16)), qRound(W(16)));
    row->setSpacing(qRound(W(10)));

    UiLoadImage::Args avatarArgs;
    avatarArgs.radius = W(4);
    avatarArgs.width = W(40);
    avatarArgs.height = W(40);
    // In this branch avatarUrl is not read at all, so an anonymous author's picture is never
    // requested.
    if (anonymousAvatar(m_post)) {
        avatarArgs.url = QStringLiteral("assets/images/svg/community/icon_anonymous_avatar.svg");
        avatarArgs.loadType = LoadType::svg;
    } else {
        avatarArgs.placeholder = QStringLiteral("assets/images/img/common/icon_avatar_placeholder2.png");
        avatarArgs.loadType = LoadType::network;
        const QString url = m_post.user ? m_post.user->avatarUrl.value_or(QString()) : QString();
        // Without an avatar address url stays unset and only the placeholder is configured.
        if (!url.isEmpty())
            avatarArgs.url = StringUtil::thumbnail(StringUtil::oss(url));
    }
    auto* avatar = new UiLoadImage(std::move(avatarArgs), this);
    avatar->setObjectName(QStringLiteral("avatar"));
    avatar->setFixedSize(qRound(W(40)), qRound(W(40)));
    auto* avatarTap = new ContentItemTapLabel(
        QString(), [this] { tapAvatar(); }, this);
    avatarTap->setFixedSize(avatar->size());
    auto* avatarBox = new QWidget(this);
    avatarBox->setFixedSize(avatar->size());
    // Later children lie above earlier ones, so the order of these two calls puts the tap label
    // over the picture, where it receives the mouse.
    avatar->setParent(avatarBox);
    avatarTap->setParent(avatarBox);
    row->addWidget(avatarBox, 0, Qt::AlignTop);

    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    row->addLayout(col, 1);

    // Name row
    auto* nameRow = new QHBoxLayout;
    auto* name = new ContentItemTapLabel(
        authorName(m_post), [this] { tapNameRow(); }, this);
    name->setObjectName(QStringLiteral("name"));
    name->setFont(contentItemFont(16, QFont::Medium));
    contentItemTextColour(name, QColor::fromRgba(0xFF576B95));
    nameRow->addWidget(name);
    // The tag rests on the same test as tapNameRow, so it appears exactly on the posts whose name
    // answers with a toast.
    if (anonymousMark(m_post)) {
        nameRow->addSpacing(qRound(W(4)));
        UiLoadImage* tag = UiLoadImage::svgIcon(
            QStringLiteral("assets/images/svg/community/icon_anonymous_tag.svg"), 16, this);
        tag->setObjectName(QStringLiteral("anonymousTag"));
        nameRow->addWidget(tag);
    }
    nameRow->addStretch(1);
    // Logged-out readers see the button too; tapReport then sends them to the login page.
    if (showsReport(m_post, m_env.loggedUserId)) {
        auto* report = new ContentItemTapLabel(
            QStringLiteral("⌄"), [this] { tapReport(); }, this);
        report->setObjectName(QStringLiteral("report"));
        report->setFixedSize(qRound(W(20)), qRound(W(20)));
        report->setAlignment(Qt::AlignCenter);
        contentItemTextColour(report, QColor(QStringLiteral("#B5B5BA")));
        nameRow->addWidget(report);
    }
    col->addLayout(nameRow);
    col->addSpacing(qRound(W(4)));

    // Text
    const QString content = m_post.content.value_or(QString());
    if (!content.isEmpty()) {
        auto* text = new ContentSpanText(content, ContentSpanBuilder(), contentItemFont(16),
                                         QColor(0x19, 0x19, 0x19), {}, this);
        text->setObjectName(QStringLiteral("text"));
        const bool foldable = isExpansion(content, W(301), foldFont(sp(14)));
        // While folded, a tap on the text itself unfolds it, as the toggle does. Once unfolded
        // only the toggle folds it back, which is why the toggle is added in both states.
        if (foldable && !m_post.isExpanded) {
            text->setMaxLines(kFoldLines);
            text->setOnPlainTap([this] { toggleText(); });
        }
        col->addWidget(text);
        if (foldable) {
            col->addSpacing(qRound(W(6)));
            auto* toggle = new ContentItemTapLabel(
                m_post.isExpanded ? QStringLiteral("收起") : QStringLiteral("全文"), [this] { toggleText(); },
                this);
            toggle->setObjectName(QStringLiteral("textToggle"));
            toggle->setFont(contentItemFont(16));
            contentItemTextColour(toggle, QColor(QStringLiteral("#576B95")));
            col->addWidget(toggle, 0, Qt::AlignLeft);
        }
    }

    if (m_post.medias && !m_post.medias->empty()) {
        col->addSpacing(qRound(W(6)));
        col->addWidget(buildPictures(), 0, Qt::AlignLeft);
    }

    // Topics
    if (m_post.tags && !m_post.tags->empty()) {
        // The gap is 8 below pictures and 4 when the topics follow the text directly.
        col->addSpacing(qRound(W(m_post.medias && !m_post.medias->empty() ? 8 : 4)));
        // Made without a widget, as col takes the layout over at addLayout; the chips are
        // therefore given the card as parent themselves.
        auto* topics = new UiFlowLayout(nullptr, qRound(W(10)), qRound(W(10)));
        for (const MomentTags& t : *m_post.tags) {
            // Copied for the lambda, which runs long after the loop variable is gone.
            const MomentTags topic = t;
            auto* chip = new ContentItemTapLabel(
                QStringLiteral("# ") + t.name.value_or(kTopicFallback),
                [this, topic] {
                    // With popBeforeOpen the current page is closed first, so that closing cannot
                    // hit the topic page about to open.
                    if (m_cb.popBeforeOpen && m_env.closeCurrent)
                        m_env.closeCurrent();
                    if (m_env.openTopic)
                        m_env.openTopic(topic);
                },
                this);
            chip->setObjectName(QStringLiteral("topic"));
            chip->setFont(contentItemFont(12));
            chip->setFixedHeight(qRound(W(21)));
            // The radius W(10) is about half the fixed height W(21), which gives the chip its
            // round ends. Both numbers are scaled here because a style sheet takes plain pixels.
            chip->setStyleSheet(QStringLiteral("color:#4868AB;background:rgba(71,98,156,20);border:1px solid "
                                               "#47629C;border-radius:%1px;padding:0 %2px")
                                    .arg(qRound(W(10)))
                                    .arg(qRound(W(8))));
            topics->addWidget(chip);
        }
        col->addLayout(topics);
    }

    // Footer
    col->addSpacing(qRound(W(14)));
    auto* footer = new QHBoxLayout;
    auto* time = new QLabel(StringUtil::timeToMdhm(m_post.createdAt.value_or(QString())), this);
    time->setObjectName(QStringLiteral("time"));
    time->setFont(contentItemFont(13));
    contentItemTextColour(time, QColor(QStringLiteral("#99999A")));
    footer->addWidget(time);
    footer->addSpacing(qRound(W(6)));
    if (showsDelete(m_post, m_env.loggedUserId)) {
        auto* del = new ContentItemTapLabel(
            QString(),
            [this] {
                // true marks a deletion asked for on the card; toCommentDetail passes false when
                // the detail page reports one.
                if (m_cb.onDelete)
                    m_cb.onDelete(true);
            },
            this);
        del->setObjectName(QStringLiteral("delete"));
        del->setFixedSize(qRound(W(12)), qRound(W(12)));
        UiLoadImage::svgIcon(QStringLiteral("assets/images/svg/community/icon_delete.svg"), 12, del);
        footer->addWidget(del);
    }
    footer->addStretch(1);
    // This outer label is the anchor handed to onOptions and has no tap of its own; moreTap,
    // created last and so on top of the icon, takes the tap.
    auto* more = new ContentItemTapLabel(QString(), {}, this);
    more->setObjectName(QStringLiteral("options"));
    more->setFixedSize(qRound(W(30)), qRound(W(18)));
    more->setCursor(Qt::PointingHandCursor);
    {
        UiLoadImage::Args a;
        a.url = QStringLiteral("assets/images/svg/community/icon_comment_more.svg");
        a.loadType = LoadType::svg;
        auto* icon = new UiLoadImage(std::move(a), more);
        icon->setFixedSize(more->size());
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // more is captured as a plain pointer, which holds because moreTap is its child and is
    // destroyed with it.
    auto* moreTap = new ContentItemTapLabel(
        QString(),
        [this, more] {
            if (m_cb.onOptions)
                m_cb.onOptions(more);
        },
        more);
    moreTap->setFixedSize(more->size());
    footer->addWidget(more);
    col->addLayout(footer);

    if (showsBox(m_post)) {
        col->addSpacing(qRound(W(14)));
        col->addWidget(buildBox());
    }
}

// Needs a non-empty medias list, which build() checks before the call; the list is dereferenced
// here without a test.
QWidget* ContentItemWidget::buildPictures() {
    using namespace ContentItemModel;
    const std::vector<MomentMediasInfo>& medias = *m_post.medias;
    const ContentPictureGrid grid = pictureGrid(static_cast<int>(medias.size()));
    // columns is 0 only for a lone picture here, so the thumbnails are prepared for the same
    // layout that is chosen below.
    const PostPictures sources = CommunityParts::postPictures(medias, grid.columns == 0);
    auto picture = [&](int i, QSizeF size, QWidget* parent) {
        return CommunityParts::postPicture(sources, i, size, true, parent);
    };
    if (grid.columns == 0) {
        const QSizeF box = singlePictureBox(medias[0].width, medias[0].height, W(215));
        return picture(0, box, this);
    }
    auto* host = new QWidget(this);
    host->setObjectName(QStringLiteral("pictureGrid"));
    auto* layout = new QGridLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    const double gap = W(4);
    layout->setSpacing(qRound(gap));
    const double width = grid.fullWidth ? W(301) : W(180);
    // The gaps are taken off before dividing. In design units three columns give (301 - 8) / 3,
    // about 97.7, and the four-picture block gives (180 - 4) / 2 = 88.
    const double cell = (width - gap * (grid.columns - 1)) / grid.columns;
    // Only the first nine get a cell, but sources keeps every picture, so the preview can still
    // page to the rest.
    for (int i = 0; i < grid.cells; ++i) {
        UiLoadImage* img = picture(i, QSizeF(cell, cell), host);
        // Fills row by row: with three columns, picture 5 lands in row 1, column 2.
        layout->addWidget(img, i / grid.columns, i % grid.columns);
        // For 12 pictures the cell with index 8 carries "12", the total and not the number left
        // over.
        if (grid.badge && i == grid.cells - 1) {
            auto* badge = new QLabel(QString::number(medias.size()), img);
            badge->setObjectName(QStringLiteral("pictureBadge"));
            badge->setFont(contentItemFont(11, QFont::Medium));
            badge->setStyleSheet(
                QStringLiteral("color:white;background:#50505A;border-radius:%1px;padding:0 %1px")
                    .arg(qRound(W(4))));
            badge->setFixedHeight(qRound(W(16)));
            // The badge is in no layout, so it must be sized before its width and height are used
            // to set it W(4) from the picture's lower right edges.
            badge->adjustSize();
            badge->move(qRound(cell - W(4)) - badge->width(), qRound(cell - W(4)) - badge->height());
        }
    }
    return host;
}

// The like and comment counts decide which sections appear, not the lists: likers that are listed
// while likeCount is 0 or absent are not shown.
QWidget* ContentItemWidget::buildBox() {
    using namespace ContentItemModel;
    // the grey box of likes and comments, painted rather than styled so its rows keep the plain style
    auto* box = PaintedWidget::roundedRect(QColor(0xF8, 0xF8, 0xFA), 4, this);
    box->setObjectName(QStringLiteral("box"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    const QFont medium = contentItemFont(14, QFont::Medium);
    if (m_post.likeCount.value_or(0) > 0) {
        const ContentLikesLine line = likesLine(m_post);
        // The whole row takes taps, but tapLikesLine acts on them only when fewer likers are
        // listed than counted.
        auto* likes = new CommunityTapArea([this] { tapLikesLine(); }, box);
        likes->setObjectName(QStringLiteral("likes"));
        // many names wrap onto further lines rather than squeeze over each other
        auto* h = new UiFlowLayout(likes);
        h->setContentsMargins(qRound(W(10)), qRound(W(6)), qRound(W(10)), qRound(W(6)));
        h->addWidget(
            UiLoadImage::svgIcon(QStringLiteral("assets/images/svg/community/icon_comment_like_tag.svg"), 16,
                                 likes, QColor(0x57, 0x6B, 0x95)));
        h->addItem(new QSpacerItem(qRound(W(10)), 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
        for (int i = 0; i < line.names.size(); ++i) {
            // The comma belongs to the label before it and is left off the last name, so the
            // suffix follows without one.
            const QString text =
                line.names[i] + (i + 1 < line.names.size() ? QStringLiteral("，") : QString());
            std::function<void()> onTap;
            // i is the position in post.likes as well, since likesLine adds one name per like, a
            // missing nickname included.
            if (line.namesTappable)
                onTap = [this, i] { tapLiker(i); };
            auto* n = new ContentItemTapLabel(text, onTap, likes);
            n->setObjectName(QStringLiteral("liker"));
            n->setFont(medium);
            contentItemTextColour(n, QColor(QStringLiteral("#576B95")));
            // Without this the label would swallow the release and the likes row beneath it could
            // not open the likes page.
            if (!onTap)
                n->setAttribute(Qt::WA_TransparentForMouseEvents);
            h->addWidget(n);
        }
        if (!line.suffix.isEmpty()) {
            auto* s = new QLabel(line.suffix, likes);
            s->setObjectName(QStringLiteral("likesSuffix"));
            s->setFont(medium);
            contentItemTextColour(s, QColor(QStringLiteral("#576B95")));
            s->setAttribute(Qt::WA_TransparentForMouseEvents);
            h->addWidget(s);
        }
        v->addWidget(likes);
    }
    if (m_post.commentCount.value_or(0) > 0) {
        // The divider separates two sections, so a box with comments alone has none.
        if (m_post.likeCount.value_or(0) > 0) {
            auto* line = new QWidget(box);
            line->setFixedHeight(qMax(1, qRound(W(0.5))));
            QPalette pal = line->palette();
            pal.setColor(QPalette::Window, QColor(0xE5, 0xE5, 0xEA));
            line->setPalette(pal);
            line->setAutoFillBackground(true);
            v->addWidget(line);
        }
        // A missing list gives no rows, while the total row below may still appear.
        const int count = m_post.comments ? static_cast<int>(m_post.comments->size()) : 0;
        for (int i = 0; i < count; ++i) {
            // The reference serves only this pass; the lambdas keep i and look the comment up
            // again when tapped.
            const CommentEntity& c = (*m_post.comments)[i];
            auto* rowHost = new QWidget(box);
            auto* rv = new QVBoxLayout(rowHost);
            // The first row's top and the last row's bottom get 7 and the edges between rows get
            // 4; a single comment has 7 on both sides.
            rv->setContentsMargins(qRound(W(10)), qRound(W(i == 0 ? 7 : 4)), qRound(W(10)),
                                   qRound(W(i + 1 == count ? 7 : 4)));
            rv->setSpacing(0);
            auto* text = new ContentSpanText(
                commentMarkup(c), ContentSpanBuilder(ContentSpanItem{c}), contentItemFont(14),
                QColor(0x33, 0x33, 0x33),
                [this, i](const ContentSpanTap& tap) {
                    // Any type other than "receive" is treated as the sender's name.
                    tapCommentName(i, tap.type == QStringLiteral("receive"));
                },
                rowHost);
            text->setObjectName(QStringLiteral("comment"));
            // A tap beside the names opens the post's detail page. tapComment ignores its
            // argument, so the same 0 serves every row.
            text->setOnPlainTap([this] { tapComment(0); });
            // Measures the comment's own text; the names that commentMarkup puts before it do not
            // count.
            const bool foldable = isExpansion(c.content.value_or(QString()), W(281), foldFont(sp(14)));
            if (foldable && !c.isExpanded)
                text->setMaxLines(kFoldLines);
            rv->addWidget(text);
            if (foldable) {
                rv->addSpacing(qRound(W(6)));
                auto* toggle = new ContentItemTapLabel(
                    c.isExpanded ? QStringLiteral("收起") : QStringLiteral("全文"),
                    [this, i] { toggleComment(i); }, rowHost);
                toggle->setFont(contentItemFont(14));
                contentItemTextColour(toggle, QColor(QStringLiteral("#576B95")));
                rv->addWidget(toggle, 0, Qt::AlignLeft);
            }
            v->addWidget(rowHost);
        }
        // With 3 comments listed and a count of 8 this row reads "共8条评论 ›".
        if (showsCommentTotal(m_post)) {
            auto* total = new ContentItemTapLabel(
                commentTotalText(m_post) + QStringLiteral(" ›"), [this] { toCommentDetail(); }, box);
            total->setObjectName(QStringLiteral("commentTotal"));
            total->setFont(medium);
            contentItemTextColour(total, QColor(QStringLiteral("#576B95")));
            total->setContentsMargins(qRound(W(10)), qRound(W(2)), qRound(W(10)), qRound(W(8)));
            v->addWidget(total);
        }
    }
    return box;
}

// Shared by the avatar, name, liker and comment taps. The current page is closed before the new
// one opens, since in the reverse order the closing could act on the new page.
void ContentItemWidget::openUserPosts(qint64 userId) {
    if (m_cb.popBeforeOpen && m_env.closeCurrent)
        m_env.closeCurrent();
    if (m_env.openUserPosts)
        m_env.openUserPosts(userId);
}

void ContentItemWidget::tapAvatar() {
    // Uses the wider avatar test, so a post without the anonymous flag answers with the toast here
    // while tapNameRow opens the author's posts.
    if (ContentItemModel::anonymousAvatar(m_post)) {
        // toast, toNamed and report are called untested, so a custom environment must fill them;
        // closeCurrent and the open functions may stay empty.
        m_env.toast(ContentItemModel::kAnonymousToast);
        return;
    }
    openUserPosts(m_post.userId.value_or(0));
}

void ContentItemWidget::tapNameRow() {
    if (ContentItemModel::anonymousMark(m_post)) {
        m_env.toast(ContentItemModel::kAnonymousToast);
        return;
    }
    openUserPosts(m_post.userId.value_or(0));
}

void ContentItemWidget::tapReport() {
    if (!m_env.isLogin) {
        m_env.toNamed(QStringLiteral("/loginPage"));
        return;
    }
    const qint64 userId = m_post.userId.value_or(0);
    // Copied so that the block callback captures no this: the dialog may call it after the card
    // has been destroyed.
    auto onRefresh = m_cb.onRefresh;
    m_env.report(m_post.id.value_or(0), [onRefresh, userId] {
        // The coroutine takes its data as parameters, which are copied into its frame. Captures
        // would live in the lambda object, and that is gone once the enclosing callback returns,
        // while the request is still pending.
        auto run = [](decltype(onRefresh) refresh, qint64 id) -> QCoro::Task<void> {
            const bool ok = co_await api::call(&ApiCommunityProvider::momentBlocks, id);
            // The opener refreshes only after the service has accepted the block.
            if (ok && refresh)
                refresh();
        };
        startDetached(run(onRefresh, userId), QStringLiteral("user block"));
    });
}

// Flips the flag on a copy and leaves m_post as it was, so without onChanged the tap has no
// effect.
void ContentItemWidget::toggleText() {
    MomentPostInfo post = m_post;
    post.isExpanded = !post.isExpanded;
    if (m_cb.onChanged)
        m_cb.onChanged(post);
}

void ContentItemWidget::tapLikesLine() {
    // Asks the model again rather than storing the answer; m_post is the one the row was built
    // from, so both agree.
    if (ContentItemModel::likesLine(m_post).opensLikesPage && m_env.openLikes)
        m_env.openLikes(m_post.id.value_or(0));
}

void ContentItemWidget::tapLiker(int index) {
    if (!m_post.likes || index < 0 || index >= static_cast<int>(m_post.likes->size()))
        return;
    const CommentLike& like = (*m_post.likes)[index];
    openUserPosts(like.user ? like.user->id.value_or(0) : 0);
}

void ContentItemWidget::tapCommentName(int comment, bool receiver) {
    if (!m_post.comments || comment < 0 || comment >= static_cast<int>(m_post.comments->size()))
        return;
    const CommentEntity& c = (*m_post.comments)[comment];
    // Sender and receiver have separate flags, and only 1 protects a name; an absent flag lets the
    // tap through.
    const bool anonymous = (receiver ? c.replyUserAnonymous : c.userAnonymous).value_or(0) == 1;
    if (anonymous) {
        m_env.toast(ContentItemModel::kAnonymousToast);
        return;
    }
    openUserPosts((receiver ? c.replyUserId : c.userId).value_or(0));
}

void ContentItemWidget::tapComment(int) {
    toCommentDetail();
}

void ContentItemWidget::toggleComment(int comment) {
    if (!m_post.comments || comment < 0 || comment >= static_cast<int>(m_post.comments->size()))
        return;
    // As in toggleText the change is made on a copy, here to a single comment, and the opener
    // decides what to do with it.
    MomentPostInfo post = m_post;
    (*post.comments)[comment].isExpanded = !(*post.comments)[comment].isExpanded;
    if (m_cb.onChanged)
        m_cb.onChanged(post);
}

void ContentItemWidget::toCommentDetail() {
    if (!m_env.openDetail)
        return;
    QPointer<ContentItemWidget> self(this);
    // The callbacks are copied because the detail page may return its result after this card is
    // gone.
    auto onDelete = m_cb.onDelete;
    auto onUpdate = m_cb.onUpdate;
    m_env.openDetail(m_post, [onDelete, onUpdate](const QVariant& result) {
        // Any result other than "delete", an empty one included, counts as a possible change and
        // asks for an update. A deletion never does so, even when no onDelete is set.
        if (result.toString() == QStringLiteral("delete")) {
            if (onDelete)
                onDelete(false);
        } else if (onUpdate) {
            onUpdate();
        }
    });
}
