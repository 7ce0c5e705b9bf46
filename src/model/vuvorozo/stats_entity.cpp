/*
 * Converts the space statistics to and from JSON by the keys in visit().
 */
#include "model/vuvorozo/stats_entity.h"

std::optional<StatsEntity> StatsEntity::fromJson(const Json& j, QString* error) {
    return json::readRecordStrict<StatsEntity>(j, error);
}

Json StatsEntity::toJson() const {
    return json::writeRecord(*this);
}
