#pragma once
#include "common/utils/json_util.h"

// A user's group of one kind of content. The pseudo group "全部" (id -1) is made by the pages only.
struct SpaceCollectionsEntity {
    std::optional<qint64> id;
    std::optional<qint64> userId;
    std::optional<QString> resource;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    template <class V> void visit(V& v) {
        v("id", id);
        v("userId", userId);
        v("resource", resource);
        v("title", title);
        v("description", description);
        v("createdAt", createdAt);
        v("updatedAt", updatedAt);
    }

    static SpaceCollectionsEntity fromJson(const Json& j) {
        return json::readRecord<SpaceCollectionsEntity>(j);
    }
    static std::optional<SpaceCollectionsEntity> tryFromJson(const Json& j) {
        return json::readRecordStrict<SpaceCollectionsEntity>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
