#pragma once
// The user's community notifications in the service's order. Loading page 1 also clears the
// unread count; a row opens its post, the sender's or receiver's name opens their posts.
#include "common/base/paging_controller.h"
#include "page/tabbar/tabbar_community/model/moment_post_info.h"
#include "page/tabbar/tabbar_community/model/notifies_entity.h"

struct MessageListState : PagingState<NotifiesEntity> {};

// What the notifications page asks of the window: the pages it opens and its toast. The service
// calls go through the community provider (api::call on ApiCommunityProvider).
struct MessageListActions {
    // pushes the post detail page with the stub post
    std::function<void(const MomentPostInfo&)> openDetail;
    // pushes a user's posts
    std::function<void(qint64 userId)> openUserPosts;
    std::function<void(const QString&)> toast;

    MessageListActions withDefaults() &&;
};

class MessageListLogic : public PagingController<NotifiesEntity, MessageListState> {
public:
    static inline const QString kAnonymousToast = QStringLiteral("匿名用户不可查看");

    explicit MessageListLogic(MessageListActions deps = {}, QObject* parent = nullptr);

    MessageListState& state() override { return m_state; }
    QCoro::Task<std::optional<PagingData<NotifiesEntity>>> loadData(PagingParams params) override;

    // Asks the service to clear the unread count; not awaited, silent.
    void unReadClear();
    void toCommentDetail(const NotifiesEntity& notification);
    // A tap on the sender's avatar or name line.
    void senderAction(const NotifiesEntity& notification);
    // A tap on a name inside a reply's text; only "receive" acts.
    void receiverAction(const NotifiesEntity& notification, const QString& type);

    // The post the detail page starts from.
    static MomentPostInfo stubPost(const NotifiesEntity& notification);
    static QString senderName(const NotifiesEntity& notification);
    // What a row says happened: "like" (the icon), the comment, or the composed reply text.
    static QString eventText(const NotifiesEntity& notification);
    static bool isLike(const NotifiesEntity& n) {
        return n.type.value_or(QString()) == QStringLiteral("post_like");
    }
    static bool isComment(const NotifiesEntity& n) {
        return n.type.value_or(QString()) == QStringLiteral("post_comment");
    }

private:
    MessageListState m_state;
    MessageListActions m_deps;
};

struct MessageListBinding {
    // Registers the controller unless the route has one.
    static void dependencies(MessageListActions deps = {});
};
