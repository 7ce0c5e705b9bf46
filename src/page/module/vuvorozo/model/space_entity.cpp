/*
 * Reads the record from a JSON object, giving nullopt at the first bad field, and writes it back
 * out.
 */
#include "page/module/vuvorozo/model/space_entity.h"
#include "page/module/vuvorozo/model/card_json_reader.h"

std::optional<SpaceEntity> SpaceEntity::fromJson(const Json& j, QString* error) {
    return CardJsonReader::readRecord<SpaceEntity>(j, error);
}

Json SpaceEntity::toJson() const {
    return CardJsonWriter::writeRecord(*this);
}
