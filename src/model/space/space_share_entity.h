#pragma once
#include "common/utils/json_util.h"
#include "model/space/enum/space_enum.h"

// One share code of a cloud-space item. A kind that is none of the known names makes the record
// unreadable.
struct SpaceShareEntity {
    std::optional<qint64> id;
    std::optional<qint64> userId;
    std::optional<SpaceEnum> type;
    std::optional<qint64> relationId; // the shared asset or saved work
    std::optional<QString> code;
    std::optional<QString> expiredAt;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    template <class V> void visit(V& v) {
        v("id", id);
        v("userId", userId);
        v("type", type);
        v("relationId", relationId);
        v("code", code);
        v("expiredAt", expiredAt);
        v("createdAt", createdAt);
        v("updatedAt", updatedAt);
    }

    static SpaceShareEntity fromJson(const Json& j) { return json::readRecord<SpaceShareEntity>(j); }
    static std::optional<SpaceShareEntity> tryFromJson(const Json& j) {
        return json::readRecordStrict<SpaceShareEntity>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
