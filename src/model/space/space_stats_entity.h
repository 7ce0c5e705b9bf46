/*
 * Moves four quota numbers, use and limit for both count and size, between JSON and memory. An
 * absent number stays distinct from 0, so a missing limit must not be read as a limit of zero.
 */
#pragma once
#include "common/utils/json_util.h"

// The asset space's quota; sizes in bytes.
struct SpaceStatsEntity {
    std::optional<qint64> assetCount;
    std::optional<qint64> assetLimitCount;
    std::optional<qint64> assetSize;
    std::optional<qint64> assetLimitSize;

    template <class V> void visit(V& v) {
        v("assetCount", assetCount);
        v("assetLimitCount", assetLimitCount);
        v("assetSize", assetSize);
        v("assetLimitSize", assetLimitSize);
    }

    static SpaceStatsEntity fromJson(const Json& j) { return json::readRecord<SpaceStatsEntity>(j); }
    static std::optional<SpaceStatsEntity> tryFromJson(const Json& j) {
        return json::readRecordStrict<SpaceStatsEntity>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
