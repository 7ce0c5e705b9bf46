/*
 * Holds the few fields needed to show another user and converts them to and from JSON; ShareUser
 * is an alias of this type, so a field added here also appears in share previews.
 */
#pragma once
#include "common/utils/json_util.h"

// The short record of another user.
struct InviterUser {
    std::optional<qint64> id;
    std::optional<QString> nickname;
    std::optional<QString> avatarUrl;

    template <class V> void visit(V& v) {
        v("id", id);
        v("nickname", nickname);
        v("avatarUrl", avatarUrl);
    }
    static InviterUser fromJson(const Json& j) { return json::readRecord<InviterUser>(j); }
    static std::optional<InviterUser> tryFromJson(const Json& j) {
        return json::readRecordStrict<InviterUser>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
    bool operator==(const InviterUser&) const = default;
};
