#pragma once
#include "common/utils/json_util.h"

// The short user record inside comments, likes, posts and notifications.
struct User {
    std::optional<qint64> id;
    std::optional<QString> nickname; // shown as "匿名用户" when missing
    std::optional<QString> avatarUrl;
    std::optional<qint64> replyUserAnonymous;

    template <class V> void visit(V& v) {
        v("id", id);
        v("nickname", nickname);
        v("avatarUrl", avatarUrl);
        v("replyUserAnonymous", replyUserAnonymous);
    }

    static User fromJson(const Json& j) { return json::readRecord<User>(j); }
    static std::optional<User> tryFromJson(const Json& j) { return json::readRecordStrict<User>(j); }
    Json toJson() const { return json::writeRecord(*this); }
};
