/*
 * Converts one space list item to and from JSON by the keys in visit().
 */
#include "model/vuvorozo/space_entity.h"

std::optional<SpaceEntity> SpaceEntity::fromJson(const Json& j, QString* error) {
    return json::readRecordStrict<SpaceEntity>(j, error);
}

Json SpaceEntity::toJson() const {
    return json::writeRecord(*this);
}
