/*
 * Holds the behaviour of the post detail: it reads the post from the page argument, loads comments
 * and likes, and sends or deletes through the community provider. The results go into one shared
 * state, and update calls with an id tell the list or the input to redraw. Dialogs, navigation and
 * overlays are reached through the injected actions, while focus, panel and scroll requests leave
 * as signals. Network work runs in coroutines that can resume after the page has closed, so each
 * checks a guarded pointer before it touches members again. onInit has to run before onReady,
 * because it decides whether there is a post to load.
 */
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_logic.h"

#include "common/api/api_service.h"
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"
#include "page/tabbar/tabbar_community/chat_panel_switch.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_model.h"

#include <QTimer>

// Uses up the object it is called on and fills only the members left empty, so a caller can
// replace single actions. Afterwards each callback can be called without a test.
CommentDetailActions CommentDetailActions::withDefaults() && {
    CommentDetailActions d = std::move(*this);
    if (!d.isLogin)
        d.isLogin = [] {
            GlobalBloc* bloc = Get::find<GlobalBloc>();
            return bloc && bloc->isLogin();
        };
    if (!d.currentUserId)
        d.currentUserId = []() -> std::optional<qint64> {
            // Looked up at each call, not once, so a login or logout during the page's life is
            // seen.
            GlobalBloc* bloc = Get::find<GlobalBloc>();
            if (!bloc || !bloc->isLogin())
                return std::nullopt;
            return bloc->state().userInfo.value().id;
        };
    if (!d.toNamed)
        d.toNamed = [](const QString&) {};
    if (!d.confirm)
        d.confirm = [](const QString&, const QString&, std::function<void()>) {};
    if (!d.showLoading)
        d.showLoading = [] { UiHooks::loading(); };
    if (!d.dismissLoading)
        d.dismissLoading = [] { UiHooks::dismiss(); };
    if (!d.close)
        d.close = [](const QVariant&) {};
    if (!d.report)
        d.report = [](qint64, std::function<void()>) {};
    // Returns a callable that does nothing rather than an empty function, so the result can be
    // called like a real close function.
    if (!d.showOptions)
        d.showOptions = [](const CommunityOptionsRequest&) { return std::function<void()>([] {}); };
    if (!d.closeAll)
        d.closeAll = [] {};
    return d;
}

CommentDetailLogic::CommentDetailLogic(QVariant argument, CommentDetailActions deps, QObject* parent)
    : PagingController(parent)
    , m_deps(std::move(deps).withDefaults())
    , m_argument(std::move(argument)) {}

// Accepts the record itself or its JSON as QString or std::string. Other types, text that does not
// parse and JSON that is not an object give nullopt; "[1]", for example, parses but is an array.
std::optional<MomentPostInfo> CommentDetailLogic::postFromArgument(const QVariant& argument) {
    if (argument.metaType() == QMetaType::fromType<MomentPostInfo>())
        return argument.value<MomentPostInfo>();
    std::string text;
    if (argument.metaType() == QMetaType::fromType<QString>())
        text = argument.toString().toStdString();
    else if (argument.metaType() == QMetaType::fromType<std::string>())
        text = argument.value<std::string>();
    else
        return std::nullopt;
    // The last argument turns parse exceptions off; a bad text comes back as a discarded value,
    // tested next.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    return MomentPostInfo::tryFromJson(j);
}

void CommentDetailLogic::onInit() {
    PagingController::onInit();
    if (auto post = postFromArgument(m_argument)) {
        m_state.contentItem = std::move(*post);
        m_state.hasPost = true;
    }
    // an author who posted anonymously comments anonymously on the own post, until switched off
    const MomentPostInfo& post = m_state.contentItem;
    // Missing ids and flags count as 0. With the flag at 1, author 7 and user 7 this is true; with
    // user 9 it is false.
    m_state.isAnonymous = m_state.hasPost && post.userAnonymous.value_or(0) == 1 &&
                          post.userId.value_or(0) == m_deps.currentUserId().value_or(0);
}

void CommentDetailLogic::onReady() {
    // without a post there is nothing to load
    if (m_state.hasPost)
        PagingController::onReady();
}

void CommentDetailLogic::refreshAll() {
    update({m_state.refreshId, kInputId});
}

QCoro::Task<std::optional<PagingData<CommentEntity>>> CommentDetailLogic::loadData(PagingParams params) {
    if (!m_state.hasPost)
        co_return std::nullopt;
    // Replaces whatever limit the base class chose, so a page holds up to 1000 comments.
    params.limit = kPageSize;
    Json query = params.toJson();
    const qint64 postId = m_state.contentItem.id.value_or(0);
    query["postId"] = postId;
    if (params.offset == 1) {
        // the post and its likes are read again beside the first page; they land when they come
        startDetached(rereadPost(postId), QStringLiteral("post re-read"));
        // updateListItem takes the post by value, so its copy stays valid when the other request
        // replaces the shown post.
        startDetached(updateListItem(m_state.contentItem), QStringLiteral("likes re-read"));
    }
    co_return co_await api::call(&ApiCommunityProvider::getMomentCommentsList, std::move(query));
}

QCoro::Task<void> CommentDetailLogic::rereadPost(qint64 id) {
    // The logic may be destroyed while the request runs. The pointer then turns null, and the test
    // after co_await comes before any use of a member.
    QPointer<CommentDetailLogic> self(this);
    std::optional<MomentPostInfo> fresh = co_await api::call(&ApiCommunityProvider::getMomentDetail, id);
    // A failed read keeps the post that is already shown.
    if (!self || !fresh)
        co_return;
    m_state.contentItem = std::move(*fresh);
    update({m_state.refreshId});
}

QCoro::Task<void> CommentDetailLogic::updateListItem(MomentPostInfo post) {
    QPointer<CommentDetailLogic> self(this);
    Json query;
    query["offset"] = 1;
    query["limit"] = kPageSize;
    query["postId"] = post.id.value_or(0);
    std::optional<PagingData<CommentLike>> page =
        co_await api::call(&ApiCommunityProvider::getMomentLikesList, std::move(query));
    if (!self || !page)
        co_return;
    // onto the post shown now, which a re-read may have replaced meanwhile
    MomentPostInfo& current = m_state.contentItem;
    current.likes = page->list;
    // The count follows the list just read: three likes give 3, and a page without a list clears
    // both values.
    current.likeCount =
        page->list ? std::optional<qint64>(static_cast<qint64>(page->list->size())) : std::nullopt;
    update({m_state.refreshId});
}

// On false the login page has already been requested, so callers simply return.
bool CommentDetailLogic::checkUserLogin() {
    if (m_deps.isLogin())
        return true;
    m_deps.toNamed(QStringLiteral("/loginPage"));
    return false;
}

void CommentDetailLogic::setText(const QString& text) {
    // Cut to the allowed length before the comparison, so m_state.text never exceeds it. An
    // unchanged text sends no update.
    const QString clipped = text.left(CommentDetailModel::kMaxInput);
    if (clipped == m_state.text)
        return;
    m_state.text = clipped;
    update({kInputId});
}

void CommentDetailLogic::toggleAnonymous() {
    m_state.isAnonymous = !m_state.isAnonymous;
    update({kInputId});
}

void CommentDetailLogic::toggleExpanded(int index) {
    // Changes a copy of the list and puts it back. The flag lives in the comment record, so it
    // moves with the comment when others are removed.
    QList<CommentEntity> items = m_state.list.value();
    if (index < 0 || index >= items.size())
        return;
    items[index].isExpanded = !items[index].isExpanded;
    m_state.list = std::move(items);
    update({m_state.refreshId});
}

// With user 7, a tap on a comment by 9 makes it the reply target, while a tap on one by 7 leaves
// the target alone. The input gets the focus in both cases.
void CommentDetailLogic::selectReply(const CommentEntity& comment) {
    // one's own comment keeps whatever target was chosen before
    if (comment.userId.value_or(0) != m_deps.currentUserId().value_or(0))
        m_state.replyComment = comment;
    update({kInputId});
    Q_EMIT focusRequested();
}

QCoro::Task<void> CommentDetailLogic::sendComment() {
    if (!checkUserLogin())
        co_return;
    // sent as typed: a text of spaces is a comment too
    const QString text = m_state.text;
    if (text.isEmpty())
        co_return;
    QPointer<CommentDetailLogic> self(this);
    m_deps.showLoading();
    const qint64 postId = m_state.contentItem.id.value_or(0);
    // 0 means the comment answers the post itself and not another comment.
    const qint64 replyId = m_state.replyComment ? m_state.replyComment->id.value_or(0) : 0;
    // Copied into the coroutine so that the overlay can be dismissed even if the logic is gone
    // when the request returns.
    auto dismiss = m_deps.dismissLoading;
    std::optional<CommentEntity> created = co_await api::call(&ApiCommunityProvider::sendMomentComments,
                                                              postId, replyId, text, m_state.isAnonymous);
    // the overlay goes on failure too: the network layer's toast has said why
    dismiss();
    // On failure the typed text and the reply target stay, so the user can send again.
    if (!self || !created)
        co_return;
    // The comment returned by the server is appended locally, without reloading the page. Text and
    // target are cleared before refreshAll, so the input redraws empty.
    QList<CommentEntity> items = m_state.list.value();
    items.append(std::move(*created));
    m_state.list = std::move(items);
    m_state.text.clear();
    m_state.replyComment.reset();
    Q_EMIT unfocusRequested();
    refreshAll();
    Q_EMIT panelRequested(PanelType::none);
    // With this as its context the timer is dropped when the logic is destroyed first.
    QTimer::singleShot(m_deps.scrollDelayMs, this, [this] { Q_EMIT scrollToEndRequested(); });
}

// Only sends the request; panelType changes later, when the container reports the new panel to
// onPanelChanged.
void CommentDetailLogic::switchToEmojiPanel() {
    ChatPanelSwitch::toggleEmoji(this, m_state);
}

void CommentDetailLogic::onPanelChanged(ChatPanelKind kind, std::optional<PanelType> data) {
    switch (kind) {
    // Closing the panel also gives up the reply target, so the next comment answers the post
    // unless a new target is chosen.
    case ChatPanelKind::none:
        m_state.panelType = PanelType::none;
        m_state.replyComment.reset();
        m_state.inputReadOnly = false;
        update({kInputId});
        break;
    case ChatPanelKind::keyboard:
        m_state.panelType = PanelType::keyboard;
        m_state.inputReadOnly = false;
        break;
    case ChatPanelKind::custom:
        // A custom panel without data leaves panelType as it was; any data other than emoji is
        // stored as none.
        if (data)
            m_state.panelType = *data == PanelType::emoji ? PanelType::emoji : PanelType::none;
        break;
    }
}

// Nothing is deleted until the dialog is confirmed. The callback holds copies of the comment and
// index, because the list can change while the dialog is open.
void CommentDetailLogic::deleteMomentComment(const CommentEntity& comment, int index) {
    QPointer<CommentDetailLogic> self(this);
    m_deps.confirm(QStringLiteral("删除评论"),
                   QStringLiteral("确定删除该评论吗，删除评论后无法恢复，请谨慎操作"),
                   [self, comment, index] {
                       if (self)
                           startDetached(self->deleteCommentConfirmed(comment, index),
                                         QStringLiteral("comment deletion"));
                   });
}

QCoro::Task<void> CommentDetailLogic::deleteCommentConfirmed(CommentEntity comment, int index) {
    QPointer<CommentDetailLogic> self(this);
    const bool ok = co_await api::call(&ApiCommunityProvider::deleteMomentComment, comment.id.value_or(0));
    if (!self || !ok)
        co_return;
    QList<CommentEntity> items = m_state.list.value();
    // the row may have moved since the dialog opened (a reload): found again by its id
    int row = index >= 0 && index < items.size() && items[index].id == comment.id ? index : -1;
    // Runs only when the remembered index no longer matches. If the dialog opened on index 4 and a
    // reload moved the comment to 6, the id at 4 differs, row starts at -1 and the search stops at
    // 6.
    for (int i = 0; row < 0 && i < items.size(); ++i)
        if (items[i].id == comment.id)
            row = i;
    // A reload may already have dropped the comment; then there is nothing to remove or redraw.
    if (row < 0)
        co_return;
    items.removeAt(row);
    m_state.list = std::move(items);
    update({m_state.refreshId});
}

void CommentDetailLogic::deleteComment() {
    QPointer<CommentDetailLogic> self(this);
    // Read before the dialog opens, so the confirmation deletes the post it was shown for.
    const qint64 id = m_state.contentItem.id.value_or(0);
    m_deps.confirm(QStringLiteral("删除动态"),
                   QStringLiteral("确定删除该动态吗，删除动态后无法恢复，请谨慎操作"), [self, id] {
                       if (self)
                           startDetached(self->deletePostConfirmed(id), QStringLiteral("post deletion"));
                   });
}

QCoro::Task<void> CommentDetailLogic::deletePostConfirmed(qint64 id) {
    QPointer<CommentDetailLogic> self(this);
    const bool ok = co_await api::call(&ApiCommunityProvider::deleteMomentPosts, id);
    if (!self || !ok)
        co_return;
    // The page closes only after the server has confirmed; the result tells the opener that the
    // post was deleted.
    m_deps.close(QStringLiteral("delete"));
}

void CommentDetailLogic::reportContent() {
    if (!checkUserLogin())
        return;
    QPointer<CommentDetailLogic> self(this);
    // Kept for the callback, which runs only if the user chooses to block from the report sheet,
    // by which time the post may have been read again.
    const qint64 userId = m_state.contentItem.userId.value_or(0);
    m_deps.report(m_state.contentItem.id.value_or(0), [self, userId] {
        if (self)
            startDetached(self->blockAuthor(userId), QStringLiteral("user block"));
    });
}

QCoro::Task<void> CommentDetailLogic::blockAuthor(qint64 userId) {
    QPointer<CommentDetailLogic> self(this);
    const bool ok = co_await api::call(&ApiCommunityProvider::momentBlocks, userId);
    if (!self || !ok)
        co_return;
    // A different result from the one for deletion, so the opener can tell the two apart.
    m_deps.close(QStringLiteral("updateList"));
}

QCoro::Task<void> CommentDetailLogic::likeChanged(MomentPostInfo post,
                                                  std::shared_ptr<std::function<void()>> closer) {
    QPointer<CommentDetailLogic> self(this);
    // The likes are read first and the bar closes afterwards. It closes even when that read
    // failed, provided the logic still exists.
    co_await updateListItem(std::move(post));
    if (self && *closer)
        (*closer)();
}

void CommentDetailLogic::openOptions(QObject* anchor, const MomentPostInfo& post) {
    // A second call while the bar is marked as showing closes it instead, so the same button opens
    // and closes.
    if (m_state.optionsShowing) {
        m_state.optionsShowing = false;
        m_deps.closeAll();
        return;
    }
    m_state.optionsShowing = true;
    QPointer<CommentDetailLogic> self(this);
    // the bar's own close function, known once it is shown
    auto closer = std::make_shared<std::function<void()>>();
    // The callbacks need the bar's close function, which exists only after showOptions returns.
    // They share one holder that is filled at the end of this method, so they test it for being
    // empty.
    CommunityOptionsRequest request;
    request.anchor = anchor;
    request.post = post;
    request.onComment = [self, closer] {
        if (!self)
            return;
        if (*closer)
            (*closer)();
        // The bar closes first and the input asks for the focus after focusDelayMs, 150 ms unless
        // the caller sets another value.
        QTimer::singleShot(self->m_deps.focusDelayMs, self, [self] {
            if (self)
                Q_EMIT self->focusRequested();
        });
    };
    request.onLike = [self, post, closer](bool liked) {
        if (!self)
            return;
        // The flag changes at once, but the redraw comes from updateListItem when the likes have
        // been read.
        self->m_state.contentItem.isLike = liked ? 1 : 0;
        startDetached(self->likeChanged(post, closer), QStringLiteral("post like"));
    };
    request.onFavorite = [self](bool favourite) {
        if (!self)
            return;
        // Only the flag on the shown post changes here, followed by a redraw; unlike a like, this
        // does not close the bar.
        self->m_state.contentItem.isFavorite = favourite ? 1 : 0;
        self->update({self->m_state.refreshId});
    };
    *closer = m_deps.showOptions(request);
}
