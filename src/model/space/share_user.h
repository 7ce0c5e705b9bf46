#pragma once
#include "common/utils/json_util.h"

// The user who shared an item.
struct ShareUser {
    std::optional<qint64> id;
    std::optional<QString> nickname;
    std::optional<QString> avatarUrl;

    template <class V> void visit(V& v) {
        v("id", id);
        v("nickname", nickname);
        v("avatarUrl", avatarUrl);
    }

    static ShareUser fromJson(const Json& j) { return json::readRecord<ShareUser>(j); }
    static std::optional<ShareUser> tryFromJson(const Json& j) {
        return json::readRecordStrict<ShareUser>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
