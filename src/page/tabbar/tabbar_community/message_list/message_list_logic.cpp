/*
 * Pages the user's notifications and turns each one into the texts and page openings its row
 * needs. The notification's type decides the text, while its two anonymous flags decide whether a
 * tap on a name opens that user's posts or only shows a toast. Pages and toasts are reached
 * through MessageListActions, whose empty slots the constructor fills, so a caller can replace any
 * of them.
 */
#include "page/tabbar/tabbar_community/message_list/message_list_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"
#include "page/tabbar/tabbar_community/community_nav.h"

MessageListActions MessageListActions::withDefaults() && {
    MessageListActions d = std::move(*this);
    if (!d.openDetail)
        d.openDetail = [](const MomentPostInfo& post) {
            CommunityNav::instance().open(CommunityNav::Target::postDetail,
                                          QString::fromStdString(post.toJson().dump()));
        };
    if (!d.openUserPosts)
        d.openUserPosts = [](qint64 id) {
            CommunityNav::instance().open(CommunityNav::Target::userPosts, id);
        };
    if (!d.toast)
        d.toast = [](const QString& t) { UiHooks::toast(t); };
    return d;
}

MessageListLogic::MessageListLogic(MessageListActions deps, QObject* parent)
    : PagingController(parent)
    , m_deps(std::move(deps).withDefaults()) {}

QCoro::Task<std::optional<PagingData<NotifiesEntity>>> MessageListLogic::loadData(PagingParams params) {
    // Offsets count from 1, so a first load or a reload clears the count and further pages do not.
    // The clearing is started without waiting, so the page request is not held up by it.
    if (params.offset == 1)
        unReadClear();
    // without a provider (previews, some tests) the request fails quietly
    co_return co_await api::call(&ApiCommunityProvider::getMomentNotifiesList, params.toJson());
}

void MessageListLogic::unReadClear() {
    startDetached(api::call(&ApiCommunityProvider::momentNotifiesUnreadClear),
                  QStringLiteral("unread clear"));
}

// Carries over just what the notification knows of the post; a missing post id becomes 0.
MomentPostInfo MessageListLogic::stubPost(const NotifiesEntity& n) {
    MomentPostInfo post;
    post.id = n.postId.value_or(0);
    post.content = n.postContent;
    post.userAnonymous = n.receiveUserAnonymous;
    post.isExpanded = false;
    return post;
}

void MessageListLogic::toCommentDetail(const NotifiesEntity& notification) {
    m_deps.openDetail(stubPost(notification));
}

void MessageListLogic::senderAction(const NotifiesEntity& n) {
    if (n.sendUserAnonymous.value_or(0) == 1) {
        m_deps.toast(kAnonymousToast);
        return;
    }
    m_deps.openUserPosts(n.sendUserId.value_or(0));
}

// The anonymous check comes before the record check, so an anonymous receiver gets the toast even
// when the notification has no receiver record.
void MessageListLogic::receiverAction(const NotifiesEntity& n, const QString& type) {
    if (type != QStringLiteral("receive"))
        return;
    if (n.receiveUserAnonymous.value_or(0) == 1) {
        m_deps.toast(kAnonymousToast);
        return;
    }
    // without the receiver's record there is nobody to open
    if (!n.receiveUser)
        return;
    m_deps.openUserPosts(n.receiveUser->id.value_or(0));
}

QString MessageListLogic::senderName(const NotifiesEntity& n) {
    return n.sendUser && n.sendUser->nickname ? *n.sendUser->nickname : QStringLiteral("匿名用户");
}

// Any type other than a like or a comment, a missing one included, is composed as a reply. With
// receiver "Ann" and comment "Hi" the text is "回复&rAnnr^&@: ^^Hi"; if the receiver is anonymous,
// "^tag匿名^" is put in before "&@". The marks are part of the returned text, so whatever displays
// it has to interpret them.
QString MessageListLogic::eventText(const NotifiesEntity& n) {
    if (isLike(n))
        return {};
    const QString comment = n.commentContent.value_or(QString());
    if (isComment(n))
        return comment;
    const QString receiver =
        n.receiveUser && n.receiveUser->nickname ? *n.receiveUser->nickname : QStringLiteral("匿名用户");
    const QString tag = n.receiveUserAnonymous.value_or(0) == 1 ? QStringLiteral("^tag匿名^") : QString();
    return QStringLiteral("回复&r") + receiver + QStringLiteral("r^") + tag + QStringLiteral("&@: ^^") +
           comment;
}

// When a controller is already registered, the deps passed here are dropped and it keeps its own.
void MessageListBinding::dependencies(MessageListActions deps) {
    if (Get::isRegistered<MessageListLogic>())
        return;
    Get::put<MessageListLogic>(std::make_unique<MessageListLogic>(std::move(deps)));
}
