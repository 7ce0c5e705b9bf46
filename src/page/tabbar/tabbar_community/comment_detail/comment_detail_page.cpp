/*
 * Puts one post on screen around a controller that is registered under a tag of the page's own.
 * The constructor creates that controller, connects its signals and then builds the scroll area,
 * the input bar and the panel. Taps go from the built widgets to the page's tap methods or action
 * callbacks, and on to the controller or the community navigation. The controller answers with
 * signals for focus, panel and scrolling, and its state feeds the content. The controller must
 * exist before the first build, and the input field before the panel that takes it.
 */
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_page.h"

#include "page/tabbar/tabbar_community/community_assets.h"

#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "common/router/router.h"
#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_comment_row.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_model.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_parts.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_post.h"
#include "page/tabbar/tabbar_community/community_nav.h"
#include "page/tabbar/tabbar_community/community_routes.h"
#include "page/tabbar/tabbar_community/widget/community_options_popover.h"
#include "page/tabbar/tabbar_community/widget/community_parts.h"
#include "page/tabbar/tabbar_community/widget/content_item_model.h"
#include "res/screen_util.h"
#include "widget/dialog/common/normal_dialog.h"
#include "widget/dialog/common/report_dialogs.h"
#include "widget/emoji_picker/emoji_text_edit.h"
#include "widget/page_parts.h"
#include "widget/ui_load_image.h"
#include "widget/ui_scaffold.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

// Fills a callback only where the caller left it empty, so a test can replace one and keep the
// rest. The close callback is not handled here, because its default needs the page itself and is
// set in the constructor.
CommentDetailActions CommentDetailPage::appDeps(CommentDetailActions deps) {
    if (!deps.toNamed)
        deps.toNamed = [](const QString& name) {
            // Without a router the call does nothing.
            if (Router* r = Router::instance())
                r->toNamed(name);
        };
    if (!deps.confirm)
        deps.confirm = [](const QString& title, const QString& text, std::function<void()> onConfirm) {
            DesktopDialogValues v;
            v.title = title;
            v.content = text;
            v.cancelText = QStringLiteral("取消");
            v.confirmText = QStringLiteral("删除");
            v.onConfirm = std::move(onConfirm);
            NormalDialog::show(std::move(v));
        };
    if (!deps.report)
        deps.report = [](qint64 postId, std::function<void()> onBlock) {
            ReportContentDialog::show(postId, std::move(onBlock));
        };
    if (!deps.showOptions)
        deps.showOptions = [](const CommunityOptionsRequest& r) { return CommunityOptionsPopover::show(r); };
    if (!deps.closeAll)
        deps.closeAll = [] { CommunityOptionsPopover::closeAll(); };
    return deps;
}

CommentDetailPage::CommentDetailPage(QVariant argument, CommentDetailActions deps, QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("CommentDetailPage"));
    initCommunityAssets();
    qint64 stamp = QDateTime::currentMSecsSinceEpoch();
    // The tag is the current time in milliseconds. A page opened in the same millisecond would
    // find the other page's controller, so the number steps on until it is free: with 1000 taken,
    // this page gets 1001.
    while (Get::find<CommentDetailLogic>(QString::number(stamp)))
        ++stamp;
    m_tag = QString::number(stamp);
    // The close callback is handed to the controller, so it holds the page weakly rather than
    // relying on it to be alive.
    QPointer<CommentDetailPage> self(this);
    if (!deps.close)
        deps.close = [self](const QVariant& result) {
            Router* r = Router::instance();
            // Pops only while this page is the current one. A late close, after another page was
            // pushed on top, would otherwise remove that page instead.
            if (self && r && r->currentPage() == self)
                r->pop(result);
        };
    // The unique_ptr goes to the registry, so the page keeps just a QPointer; that is why later
    // uses test m_logic first.
    m_logic = &Get::put<CommentDetailLogic>(
        std::make_unique<CommentDetailLogic>(std::move(argument), appDeps(std::move(deps))), m_tag);
    setLogic(m_logic);
    // These handlers look up m_field and m_panel when the signal arrives, so they can be connected
    // before the widgets exist and still reach a field or panel that was replaced.
    connect(m_logic, &CommentDetailLogic::focusRequested, this, [this] {
        if (m_field)
            m_field->setFocus(Qt::OtherFocusReason);
    });
    connect(m_logic, &CommentDetailLogic::unfocusRequested, this, [this] {
        if (m_field)
            m_field->clearFocus();
    });
    connect(m_logic, &CommentDetailLogic::panelRequested, this, [this](PanelType t) {
        if (m_panel)
            m_panel->request(t);
    });
    connect(m_logic, &CommentDetailLogic::scrollToEndRequested, this, &CommentDetailPage::scrollToEnd);
    m_logic->state().inputReadOnly.listen(this, [this] {
        if (m_field && m_logic)
            CommentDetailReplyBar::setReadOnly(m_field, m_logic->state().inputReadOnly.value());
    });
    // build() returns at once without a controller, so this comes after m_logic is set. The field
    // exists only from here on, which is why the initial focus follows it.
    rebuild();
    if (m_field)
        m_field->setFocus(Qt::OtherFocusReason);
}

// Null until the first build has made the field, and again once the field is destroyed.
EmojiTextEdit* CommentDetailPage::inputField() const {
    return m_field;
}
QScrollArea* CommentDetailPage::scrollArea() const {
    return m_scroll;
}
CommentDetailPanelContainer* CommentDetailPage::panelContainer() const {
    return m_panel;
}

// Written to be run again: the scroll area, field and panel are taken by key, and the checks below
// allow for getting the same scroll area back. The input section must come before the panel.
void CommentDetailPage::build() {
    if (!m_logic)
        return;
    QVBoxLayout* col = nullptr;
    QWidget* body = PageParts::body(&col);

    m_scroll = keep(QStringLiteral("scroll"), body, CommunityParts::whiteScrollArea);
    QWidget* content = section(
        m_logic->state().refreshId, m_scroll->viewport(),
        [this](QWidget* p) { return CommentDetailParts::contentHost([this] { tapScrollArea(); }, p); },
        [this](CommentDetailTapArea* host) { buildContent(host); });
    // QScrollArea owns its widget and deletes the one it replaces, so it is set only when the
    // section hands back a different host.
    if (m_scroll->widget() != content)
        m_scroll->setWidget(content);
    // A repeated build would add a second pair of connections, and Qt cannot detect duplicate
    // lambda connections by itself. The mark on the scroll area lives exactly as long as the
    // connections, which have it as their context.
    if (!m_scroll->property("bound").toBool()) {
        m_scroll->setProperty("bound", true);
        // the paging base asks for the next thousand near the end
        QPointer<CommentDetailLogic> logic = m_logic;
        auto report = [this, logic] {
            if (!logic || !m_scroll)
                return;
            QScrollBar* bar = m_scroll->verticalScrollBar();
            // The value and the maximum are stored together, so a reader of the state can tell how
            // far the end is, for example 900 of 1000.
            logic->state().scrollController = ScrollMetrics{double(bar->value()), double(bar->maximum())};
        };
        connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, m_scroll, report);
        // New rows raise the maximum without moving the bar, so valueChanged alone would leave an
        // old maximum in the state.
        connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, m_scroll, report);
    }
    col->addWidget(m_scroll, 1);

    QWidget* input = section(CommentDetailLogic::kInputId, body, CommentDetailReplyBar::makeHost,
                             [this](QWidget* host) { buildInput(host); });
    col->addWidget(input);

    // The panel is given m_field, which buildInput has set while the section above was filled.
    // Moving this block up would hand it a null field on the first build.
    m_panel = keep(QStringLiteral("panel"), body, [this](QWidget* p) {
        return new CommentDetailPanelContainer(
            m_field, CommentDetailPanelContainer::reportTo<CommentDetailLogic>(m_logic), p);
    });
    col->addWidget(m_panel);

    UiScaffold::Args a;
    a.title = CommunityRoutes::commentDetailPage.title;
    a.body = body;
    a.resizeForKeyboard = false;
    PageParts::fill(this, a);
}

// Refills the bar around a field that is kept by key, so that refreshing the buttons does not
// depend on making a new editor and losing what was typed.
void CommentDetailPage::buildInput(QWidget* host) {
    QPointer<CommentDetailLogic> logic = m_logic;
    m_field = keep(QStringLiteral("inputField"), host, [logic](QWidget* p) {
        // The field can report text while the controller is already gone, so the callback holds it
        // weakly.
        return CommentDetailReplyBar::makeField(
            [logic](const QString& text) {
                if (logic)
                    logic->setText(text);
            },
            p);
    });
    CommentDetailReplyBar::Actions actions;
    actions.anonymous = [this] { tapAnonymous(); };
    actions.emoji = [this] { tapEmoji(); };
    actions.send = [this] { tapSend(); };
    CommentDetailReplyBar::fill(host, m_field, m_logic->state(), std::move(actions));
}

void CommentDetailPage::buildContent(QWidget* host) {
    // Expects a host without a layout, as Qt does not install a second one on the same widget.
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, Wi(16));
    col->setSpacing(0);
    const CommentDetailState& s = m_logic->state();
    // Until a post is there the host holds nothing but a stretch; the code below reads contentItem
    // and relies on this return.
    if (!s.hasPost) {
        col->addStretch(1);
        return;
    }
    col->addWidget(buildPost(host));
    if (CommentDetailModel::showsBox(s.contentItem, int(s.list.value().size()))) {
        auto* boxWrap = new QHBoxLayout;
        // The left margin lines the box up with the post's text column: 16 margin + 40 avatar + 10
        // gap = 66, all set in the post's builder. Change them together.
        boxWrap->setContentsMargins(Wi(66), 0, Wi(16), 0);
        boxWrap->addWidget(buildBox(host));
        col->addLayout(boxWrap);
    }
    // Takes the spare height, so a short post stays at the top of the viewport.
    col->addStretch(1);
}

QWidget* CommentDetailPage::buildPost(QWidget* parent) {
    const MomentPostInfo& post = m_logic->state().contentItem;
    CommentDetailPost::Actions actions;
    // Reads the post from the state at the time of the tap, not as it was when the widget was
    // built.
    actions.person = [this] {
        const MomentPostInfo& p = m_logic->state().contentItem;
        openUserPosts(p.userAnonymous, p.userId);
    };
    actions.report = [this] {
        if (m_logic)
            m_logic->reportContent();
    };
    // A logged-out user is passed on as no id, even if the controller still has one, so the delete
    // check has no user to match.
    const std::optional<qint64> me = m_logic->isLogin() ? m_logic->currentUserId() : std::nullopt;
    // An empty remove callback is the signal to the post builder to leave the delete button out.
    if (ContentItemModel::showsDelete(post, me))
        actions.remove = [this] {
            if (m_logic)
                m_logic->deleteComment();
        };
    actions.more = [this] { tapMore(); };
    const CommentDetailPost::Built built = CommentDetailPost::build(post, std::move(actions), parent);
    // Kept for tapMore, which passes the button to the options popover. Each build replaces it,
    // and the QPointer turns null if the button is destroyed first.
    m_moreButton = built.more;
    return built.post;
}

QWidget* CommentDetailPage::buildBox(QWidget* parent) {
    const CommentDetailState& s = m_logic->state();
    const MomentPostInfo& post = s.contentItem;
    // The box has no tap action, but it still accepts the press. A click on its blank parts
    // therefore ends here and does not reach the content host, which would close the panel.
    auto* box = new CommentDetailTapArea({}, parent, QColor(0xF8, 0xF8, 0xFA), W(4));
    box->setObjectName(QStringLiteral("box"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(Wi(10), Wi(8), Wi(10), Wi(10));
    v->setSpacing(Wi(8));
    // Goes by the count and not by the loaded list. A count of 3 with no list loaded shows the
    // icon beside an empty grid, and a tap on the row opens the likes page.
    const bool likesShown = post.likeCount.value_or(0) > 0;
    if (likesShown) {
        auto* likes = new CommentDetailTapArea([this] { tapLikesRow(); }, box);
        likes->setObjectName(QStringLiteral("likes"));
        auto* h = new QHBoxLayout(likes);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(Wi(8));
        h->addWidget(UiLoadImage::svgIcon(
                         QStringLiteral("assets/images/svg/community/icon_comment_like_tag.svg"), 18, likes),
                     0, Qt::AlignTop);
        auto* grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(Wi(6));
        // Gives the reference below something to bind to when the post has no list, so neither
        // case copies the likes.
        const std::vector<CommentLike> none;
        const std::vector<CommentLike>& list = post.likes ? *post.likes : none;
        for (int i = 0; i < int(list.size()); ++i) {
            // Copied so that the tap callback does not point into the state's list, which may
            // change while the cell is still shown.
            const CommentLike like = list[size_t(i)];
            // A cell accepts its own click, so a tap on a picture opens that user's posts without
            // also running the row's action.
            auto* cell = new CommentDetailTapArea(
                [like] {
                    CommunityNav::instance().open(CommunityNav::Target::userPosts, like.userId.value_or(0));
                },
                likes);
            cell->setObjectName(QStringLiteral("liker"));
            cell->setFixedSize(Wi(30), Wi(30));
            UiLoadImage::Args a;
            a.width = W(30);
            a.height = W(30);
            a.radius = W(4);
            a.placeholder = CommentDetailParts::kAvatarPlaceholder;
            a.loadType = LoadType::network;
            const QString url = like.user ? like.user->avatarUrl.value_or(QString()) : QString();
            // Without an address the url stays unset and the image has its placeholder to show.
            if (!url.isEmpty())
                a.url = StringUtil::thumbnail(StringUtil::oss(url));
            auto* img = new UiLoadImage(std::move(a), cell);
            img->setFixedSize(Wi(30), Wi(30));
            // The image covers the whole cell; letting the mouse through is what makes the cell
            // receive the click.
            img->setAttribute(Qt::WA_TransparentForMouseEvents);
            // Eight to a row: index 10 goes to row 1, column 2.
            grid->addWidget(cell, i / 8, i % 8);
        }
        h->addLayout(grid);
        h->addStretch(1);
        v->addWidget(likes);
    }
    const QList<CommentEntity>& comments = s.list.value();
    if (!comments.isEmpty()) {
        // The divider belongs between the two parts, so it needs both likes and comments.
        if (likesShown) {
            auto* line = new QWidget(box);
            line->setObjectName(QStringLiteral("boxLine"));
            // Half a unit can round to 0 at a small scale, and the line would vanish; qMax keeps
            // it at one pixel or more.
            line->setFixedHeight(qMax(1, Wi(0.5)));
            // A plain widget paints its palette's window colour only with this switched on.
            line->setAutoFillBackground(true);
            QPalette pal = line->palette();
            pal.setColor(QPalette::Window, QColor(0xE5, 0xE5, 0xEA));
            line->setPalette(pal);
            v->addWidget(line);
        }
        auto* h = new QHBoxLayout;
        h->setSpacing(Wi(8));
        h->addWidget(
            UiLoadImage::svgIcon(QStringLiteral("assets/images/svg/community/icon_comment_add.svg"), 18, box),
            0, Qt::AlignTop);
        auto* rows = new QVBoxLayout;
        rows->setSpacing(Wi(8));
        for (int i = 0; i < comments.size(); ++i)
            rows->addWidget(buildComment(comments[i], i, box));
        h->addLayout(rows, 1);
        v->addLayout(h);
    }
    return box;
}

// The callbacks hold the page weakly. Tap and fold carry just the row's index, while person and
// remove carry a copy of the comment, so they act on the comment that was shown even if the list
// has moved on.
QWidget* CommentDetailPage::buildComment(const CommentEntity& c, int index, QWidget* parent) {
    QPointer<CommentDetailPage> self(this);
    CommentDetailCommentRow::Actions actions;
    actions.tap = [self, index] {
        if (self)
            self->tapComment(index);
    };
    actions.person = [self, c] {
        if (self)
            self->openUserPosts(c.userAnonymous.value_or(0), c.userId);
    };
    if (CommentDetailModel::showsCommentDelete(c, m_logic->isLogin(), m_logic->currentUserId()))
        actions.remove = [self, c, index] {
            if (self && self->m_logic)
                self->m_logic->deleteMomentComment(c, index);
        };
    actions.toggleFold = [self, index] {
        if (self && self->m_logic)
            self->m_logic->toggleExpanded(index);
    };
    return CommentDetailCommentRow::build(c, std::move(actions), parent);
}

// Only a flag of 1 blocks the visit and shows the toast; a missing flag counts as not anonymous. A
// missing user id is passed on as 0.
void CommentDetailPage::openUserPosts(std::optional<qint64> anonymous, std::optional<qint64> userId) {
    if (anonymous.value_or(0) == 1) {
        UiHooks::toast(ContentItemModel::kAnonymousToast);
        return;
    }
    CommunityNav::instance().open(CommunityNav::Target::userPosts, userId.value_or(0));
}

void CommentDetailPage::scrollToEnd() {
    if (!m_scroll)
        return;
    if (QWidget* w = m_scroll->widget())
        if (QLayout* l = w->layout())
            l->activate();
    m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum());
}

void CommentDetailPage::tapMore() {
    if (m_logic)
        m_logic->openOptions(m_moreButton, m_logic->state().contentItem);
}

// Does nothing once the loaded likes reach the count, since the row then already shows them.
void CommentDetailPage::tapLikesRow() {
    if (!m_logic)
        return;
    const MomentPostInfo& post = m_logic->state().contentItem;
    if (CommentDetailModel::likesRowOpensPage(post))
        CommunityNav::instance().open(CommunityNav::Target::likes, post.id.value_or(0));
}

void CommentDetailPage::tapComment(int index) {
    if (!m_logic)
        return;
    const QList<CommentEntity>& items = m_logic->state().list.value();
    // The index was fixed when the row was built, and the list may have become shorter since, so
    // it is checked against the current list.
    if (index >= 0 && index < items.size())
        m_logic->selectReply(items[index]);
}

void CommentDetailPage::tapSend() {
    if (m_logic)
        startDetached(m_logic->sendComment(), QStringLiteral("comment send"));
}

void CommentDetailPage::tapEmoji() {
    // The page does not open the panel itself here: the controller decides, and its panelRequested
    // signal is what reaches m_panel.
    if (m_logic)
        m_logic->switchToEmojiPanel();
}

void CommentDetailPage::tapAnonymous() {
    if (m_logic)
        m_logic->toggleAnonymous();
}

// Runs for clicks on the content that no child accepted. It asks the panel container directly,
// without going through the controller.
void CommentDetailPage::tapScrollArea() {
    if (m_panel)
        m_panel->request(PanelType::none);
}
