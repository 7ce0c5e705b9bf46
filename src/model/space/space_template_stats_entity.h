/*
 * Has the same shape as SpaceStatsEntity but its own template keys, so neither record can be read
 * from the other's JSON. Each number is optional; check that both use and limit are present before
 * comparing them.
 */
#pragma once
#include "common/utils/json_util.h"

// The template space's quota.
struct SpaceTemplateStatsEntity {
    std::optional<qint64> templateCount;
    std::optional<qint64> templateLimitCount;
    std::optional<qint64> templateSize;
    std::optional<qint64> templateLimitSize;

    template <class V> void visit(V& v) {
        v("templateCount", templateCount);
        v("templateLimitCount", templateLimitCount);
        v("templateSize", templateSize);
        v("templateLimitSize", templateLimitSize);
    }

    static SpaceTemplateStatsEntity fromJson(const Json& j) {
        return json::readRecord<SpaceTemplateStatsEntity>(j);
    }
    static std::optional<SpaceTemplateStatsEntity> tryFromJson(const Json& j) {
        return json::readRecordStrict<SpaceTemplateStatsEntity>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
