#include "page/tabbar/tabbar_community/comment_detail/comment_detail_model.h"

namespace CommentDetailModel {

QString commentText(const CommentEntity& c) {
    const QString content = c.content.value_or(QString());
    // a missing receiver counts as a reply, as a missing value is not 0
    if (c.replyUserId.value_or(-1) == 0)
        return content;
    const QString receiver =
        c.replyUser && c.replyUser->nickname ? *c.replyUser->nickname : QStringLiteral("匿名用户");
    const QString tag = c.replyUserAnonymous.value_or(0) == 1 ? QStringLiteral("^tag匿名^") : QString();
    // Receiver "Li", not anonymous, with content "hi" gives "回复&rLir^&@: ^^hi"; the marks are part
    // of the string, so its pieces and their order must stay together.
    return QStringLiteral("回复&r") + receiver + QStringLiteral("r^") + tag + QStringLiteral("&@: ^^") +
           content;
}

QString inputHint(const std::optional<CommentEntity>& reply) {
    if (!reply)
        return kHint;
    return QStringLiteral("回复") + (reply->user ? reply->user->nickname.value_or(QString()) : QString());
}

bool showsCommentDelete(const CommentEntity& c, bool isLogin, std::optional<qint64> userId) {
    return isLogin && c.id && c.userId && userId && *c.userId == *userId;
}

bool likesRowOpensPage(const MomentPostInfo& post) {
    // With 8 likes loaded, a count of 20 gives true and a count of 8 gives false.
    const qint64 loaded = post.likes ? static_cast<qint64>(post.likes->size()) : 0;
    return loaded < post.likeCount.value_or(0);
}

bool showsBox(const MomentPostInfo& post, int commentCount) {
    return commentCount > 0 || post.likeCount.value_or(0) >= 1;
}

int pictureColumns(int count) {
    if (count == 1)
        return 0;
    return count == 4 ? 2 : 3;
}

} // namespace CommentDetailModel
