/*
 * Converts a space item, including its card, to and from JSON by the keys in visit().
 */
#include "model/vuvorozo/space_detail_entity.h"

std::optional<SpaceDetailEntity> SpaceDetailEntity::fromJson(const Json& j, QString* error) {
    return json::readRecordStrict<SpaceDetailEntity>(j, error);
}

Json SpaceDetailEntity::toJson() const {
    return json::writeRecord(*this);
}
