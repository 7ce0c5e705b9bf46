/*
 * Holds one like together with the user who gave it, and maps both to and from JSON through one
 * key list.
 */
#pragma once
#include "page/tabbar/tabbar_community/model/user.h"

// One like of a post.
struct CommentLike {
    std::optional<qint64> id;
    std::optional<qint64> postId;
    std::optional<qint64> userId;
    std::optional<QString> createdAt;
    std::optional<User> user;

    // The strings are the JSON keys, so renaming a member is harmless but changing a string alters
    // the format.
    template <class V> void visit(V& v) {
        v("id", id);
        v("postId", postId);
        v("userId", userId);
        v("createdAt", createdAt);
        v("user", user);
    }

    static CommentLike fromJson(const Json& j) { return json::readRecord<CommentLike>(j); }
    static std::optional<CommentLike> tryFromJson(const Json& j) {
        return json::readRecordStrict<CommentLike>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
