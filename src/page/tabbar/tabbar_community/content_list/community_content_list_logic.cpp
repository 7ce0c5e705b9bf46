/*
 * Pages a feed of posts from the endpoint its tab type selects, and keeps the loaded rows in step
 * with what the user does to single posts. The card, the options bar and the detail page report
 * back with a copy of the post and the index it had; rowOf turns these into the current row before
 * a row is written, since the list may have changed meanwhile. Edits are made on a copy of the
 * list that is then assigned back. The coroutines that edit rows and the deferred callbacks hold a
 * QPointer and check it, because the feed can be closed while they wait.
 */
#include "page/tabbar/tabbar_community/content_list/community_content_list_logic.h"

#include "common/api/api_service.h"
#include "common/global/global_bloc.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"
#include "page/tabbar/tabbar_community/community_nav.h"

#include <QTimer>

// Fills only the empty slots, so actions the caller set stay as they are. It moves from the object
// it is called on, which must not be used afterwards.
CommunityContentListActions CommunityContentListActions::withDefaults() && {
    CommunityContentListActions d = std::move(*this);
    // loginFlag is a raw pointer that onInit and loadData follow later, so its target must outlive
    // the feed; the static fallback does.
    if (!d.loginFlag) {
        // Without a session (a preview outside the app) the list stays logged out.
        static Rx<bool> loggedOut{false};
        GlobalBloc* bloc = Get::find<GlobalBloc>();
        d.loginFlag = bloc ? &bloc->state().isLogin : &loggedOut;
    }
    if (!d.openDetail)
        d.openDetail = [](const MomentPostInfo& post, std::function<void(const QVariant&)> onResult) {
            CommunityNav::instance().open(CommunityNav::Target::postDetail,
                                          QString::fromStdString(post.toJson().dump()), std::move(onResult));
        };
    if (!d.showOptions)
        d.showOptions = [](const CommunityOptionsRequest&) {};
    if (!d.closeOptions)
        d.closeOptions = [] {};
    if (!d.confirmDelete)
        d.confirmDelete = [](std::function<void()>) {};
    return d;
}

CommunityContentListLogic::CommunityContentListLogic(TabType type, std::optional<qint64> tagId,
                                                     CommunityContentListActions deps, QObject* parent)
    : PagingController(parent)
    , m_type(type)
    , m_tagId(tagId)
    , m_state(std::make_unique<CommunityContentListState>())
    , m_deps(std::move(deps).withDefaults()) {}

// TabType::newest sends onFavorite in openOptions down its in-place branch, and m_reloadsOnLogin =
// false makes onInit return before it listens to the login flag.
CommunityContentListLogic::CommunityContentListLogic(std::unique_ptr<CommunityContentListState> state,
                                                     CommunityContentListActions deps, QObject* parent)
    : PagingController(parent)
    , m_type(TabType::newest)
    , m_state(std::move(state))
    , m_deps(std::move(deps).withDefaults())
    , m_reloadsOnLogin(false) {}

// The names are indexed by the enum's value, so their order must match TabType. For hots with
// pageTag "7" the result is "tag_7hots" for a topic and "hots" otherwise.
QString CommunityContentListLogic::controllerTag(TabType type, bool isTag, const QString& pageTag) {
    static constexpr std::array names{"articles", "newest", "hots", "favorites"};
    const QString name = QLatin1String(names[static_cast<std::size_t>(type)]);
    return isTag ? QStringLiteral("tag_") + pageTag + name : name;
}

void CommunityContentListLogic::onInit() {
    PagingController::onInit();
    if (!m_reloadsOnLogin)
        return;
    m_loginListener = m_deps.loginFlag->listen(this, [this] {
        startDetached(refreshData(), QStringLiteral("community list reload on login change"));
    });
}

// The listener goes first, so a login change during the base class's closing starts no reload.
// Where onInit never listened, disconnecting the default connection does nothing.
void CommunityContentListLogic::onClose() {
    QObject::disconnect(m_loginListener);
    PagingController::onClose();
}

QCoro::Task<std::optional<PagingData<MomentPostInfo>>>
CommunityContentListLogic::loadData(PagingParams params) {
    Json query = params.toJson();
    if (m_tagId)
        query["tagId"] = *m_tagId;
    // The popular list is the starting choice, and both articles and hots keep it through the
    // default branch. A tag id narrows the query whichever endpoint is chosen.
    auto call = &ApiCommunityProvider::getMomentPostsPopularList;
    switch (m_type) {
    case TabType::newest:
        call = &ApiCommunityProvider::getMomentPostsLatestList;
        break;
    case TabType::favorites:
        // A logged-out user gets an empty page without a request being sent. The login listener
        // from onInit reloads the list once the flag changes.
        if (!m_deps.loginFlag->value()) {
            PagingData<MomentPostInfo> empty;
            empty.list = std::vector<MomentPostInfo>{};
            co_return empty;
        }
        call = &ApiCommunityProvider::getMomentPostsFavoriteList;
        break;
    default:
        break;
    }
    co_return co_await api::call(call, std::move(query));
}

// The index is only a hint: it is tried first, then the whole list is searched by id. A post
// tapped at index 3 sits at 2 after row 0 was removed; row 3 now has another id, so the search
// returns 2. A post without id matches only if the row at its index has none either, and -1 means
// the row is gone.
int CommunityContentListLogic::rowOf(const MomentPostInfo& post, int index) const {
    const QList<MomentPostInfo>& items = m_state->list.value();
    if (!post.id)
        return index >= 0 && index < items.size() && !items[index].id ? index : -1;
    if (index >= 0 && index < items.size() && items[index].id == post.id)
        return index;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].id == post.id)
            return i;
    return -1;
}

void CommunityContentListLogic::removeRow(const MomentPostInfo& post, int index) {
    const int row = rowOf(post, index);
    if (row < 0)
        return;
    QList<MomentPostInfo> items = m_state->list.value();
    items.removeAt(row);
    m_state->list = std::move(items);
    update({m_state->refreshId});
}

// The post is taken by value because the coroutine outlives the call that starts it; a reference
// to the caller's post could dangle after the first suspension.
QCoro::Task<void> CommunityContentListLogic::updateListItem(MomentPostInfo post, int index) {
    QPointer<CommunityContentListLogic> self(this);
    std::optional<MomentPostInfo> fresh =
        co_await api::call(&ApiCommunityProvider::getMomentDetail, post.id.value_or(0));
    if (!self || !fresh)
        co_return;
    // The row is looked up after the await, as rows may have been removed or reloaded while the
    // request ran.
    const int row = rowOf(post, index);
    if (row < 0)
        co_return;
    QList<MomentPostInfo> items = m_state->list.value();
    // The whole row is replaced below, so the expanded flag is carried over from the old one;
    // otherwise a post the user had opened out could fold up on a re-read.
    fresh->isExpanded = items[row].isExpanded;
    items[row] = std::move(*fresh);
    m_state->list = std::move(items);
    update({m_state->refreshId});
}

// Without confirm only the row is dropped and the service is not asked; with it the post is
// deleted on the service once the user agrees.
void CommunityContentListLogic::deleteComment(const MomentPostInfo& post, int index, bool confirm) {
    if (!confirm) {
        removeRow(post, index);
        return;
    }
    QPointer<CommunityContentListLogic> self(this);
    m_deps.confirmDelete([self, post, index] {
        if (self)
            startDetached(self->deleteConfirmed(post, index), QStringLiteral("post deletion"));
    });
}

QCoro::Task<void> CommunityContentListLogic::deleteConfirmed(MomentPostInfo post, int index) {
    QPointer<CommunityContentListLogic> self(this);
    const bool ok = co_await api::call(&ApiCommunityProvider::deleteMomentPosts, post.id.value_or(0));
    // The row goes only after the service reported success, so a failed deletion leaves the post
    // in the list.
    if (!self || !ok)
        co_return;
    removeRow(post, index);
}

// Any result other than the two known words, including an empty one from a page that was simply
// left, re-reads this single post.
void CommunityContentListLogic::onDetailResult(const MomentPostInfo& post, int index,
                                               const QVariant& result) {
    const QString r = result.toString();
    if (r == QStringLiteral("delete"))
        removeRow(post, index);
    else if (r == QStringLiteral("updateList"))
        startDetached(refreshData(), QStringLiteral("community list reload"));
    else
        startDetached(updateListItem(post, index), QStringLiteral("post re-read"));
}

QCoro::Task<void> CommunityContentListLogic::likeChanged(MomentPostInfo post, int index, bool liked) {
    QPointer<CommunityContentListLogic> self(this);
    const int row = rowOf(post, index);
    if (row >= 0) {
        QList<MomentPostInfo> items = m_state->list.value();
        items[row].isLike = liked ? 1 : 0;
        m_state->list = std::move(items);
    }
    // The flag set above shows the new state in the list at once; the re-read then brings the
    // remaining fields from the service. The bar is closed after the re-read has ended, whether or
    // not it delivered a post.
    co_await updateListItem(post, index);
    if (self)
        m_deps.closeOptions();
}

void CommunityContentListLogic::openOptions(QObject* anchor, const MomentPostInfo& post, int index) {
    if (m_state->optionsShowing) {
        m_state->optionsShowing = false;
        m_deps.closeOptions();
        return;
    }
    m_state->optionsShowing = true;
    QPointer<CommunityContentListLogic> self(this);
    CommunityOptionsRequest request;
    request.anchor = anchor;
    request.post = post;
    request.onComment = [self, post, index] {
        if (!self)
            return;
        self->m_deps.closeOptions();
        // The detail page opens detailDelayMs after the bar was told to close. The feed may vanish
        // during the delay or while the page is open, so self is checked again at each stage.
        QTimer::singleShot(self->m_deps.detailDelayMs, self, [self, post, index] {
            if (!self)
                return;
            self->m_deps.openDetail(post, [self, post, index](const QVariant& result) {
                if (self)
                    self->onDetailResult(post, index, result);
            });
        });
    };
    request.onLike = [self, post, index](bool liked) {
        if (self)
            startDetached(self->likeChanged(post, index, liked), QStringLiteral("post like"));
    };
    request.onFavorite = [self, post, index](bool favoured) {
        if (!self)
            return;
        // In the favourites tab a post that is no longer a favourite does not belong in the list,
        // so its row is removed after the bar closes. In other tabs the row stays and only its
        // flag changes.
        if (self->m_type == TabType::favorites) {
            if (favoured)
                return;
            self->m_deps.closeOptions();
            self->removeRow(post, index);
            return;
        }
        const int row = self->rowOf(post, index);
        if (row < 0)
            return;
        QList<MomentPostInfo> items = self->m_state->list.value();
        items[row].isFavorite = favoured ? 1 : 0;
        self->m_state->list = std::move(items);
        self->update({self->m_state->refreshId});
    };
    m_deps.showOptions(request);
}
