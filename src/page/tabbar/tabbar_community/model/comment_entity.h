/*
 * Holds one comment and converts it to and from JSON through a single visit() that pairs each key
 * with its field. Each transferred field is optional, so a missing value stays distinct from 0 or
 * an empty string. The author and the user being answered are nested records, while isExpanded is
 * view state outside the JSON.
 */
#pragma once
#include "page/tabbar/tabbar_community/model/user.h"

// A comment, or a reply naming the comment and user it answers; a post's comments are one flat list.
struct CommentEntity {
    std::optional<qint64> id;
    std::optional<qint64> postId;
    std::optional<qint64> userId;
    // Separate from replyUserAnonymous, which concerns the user being answered; one reply carries
    // both.
    std::optional<qint64> userAnonymous; // 1: commented anonymously
    std::optional<qint64> userPostAuthor;
    std::optional<qint64> replyUserId; // 0: answers nobody
    std::optional<qint64> replyCommentId;
    std::optional<qint64> replyUserPostAuthor;
    std::optional<qint64> replyUserAnonymous;
    std::optional<QString> content;
    std::optional<QString> reviewStatus;
    std::optional<QString> reviewResult;
    std::optional<QString> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<User> user;
    std::optional<User> replyUser;

    // Local: a long comment is shown unfolded.
    bool isExpanded = false;

    // Reading and writing share this list, so a new field needs its line here or it is neither
    // read nor written. isExpanded is left out on purpose of staying local.
    template <class V> void visit(V& v) {
        v("id", id);
        v("postId", postId);
        v("userId", userId);
        v("userAnonymous", userAnonymous);
        v("userPostAuthor", userPostAuthor);
        v("replyUserId", replyUserId);
        v("replyCommentId", replyCommentId);
        v("replyUserPostAuthor", replyUserPostAuthor);
        v("replyUserAnonymous", replyUserAnonymous);
        v("content", content);
        v("reviewStatus", reviewStatus);
        v("reviewResult", reviewResult);
        v("status", status);
        v("createdAt", createdAt);
        v("updatedAt", updatedAt);
        v("user", user);
        v("replyUser", replyUser);
    }

    static CommentEntity fromJson(const Json& j) { return json::readRecord<CommentEntity>(j); }
    // The optional result lets a caller tell a rejected record from one whose fields are merely
    // absent, which fromJson() can't express.
    static std::optional<CommentEntity> tryFromJson(const Json& j) {
        return json::readRecordStrict<CommentEntity>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
