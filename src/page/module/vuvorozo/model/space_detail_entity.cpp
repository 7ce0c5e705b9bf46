/*
 * Reads and writes the record as JSON and makes copies with some fields replaced.
 */
#include "page/module/vuvorozo/model/space_detail_entity.h"
#include "page/module/vuvorozo/model/card_json_reader.h"

std::optional<SpaceDetailEntity> SpaceDetailEntity::fromJson(const Json& j, QString* error) {
    return CardJsonReader::readRecord<SpaceDetailEntity>(j, error);
}

Json SpaceDetailEntity::toJson() const {
    return CardJsonWriter::writeRecord(*this);
}

SpaceDetailEntity SpaceDetailEntity::copyWith(const Changes& c) const {
    SpaceDetailEntity s = *this;
    // Generic, so one test serves fields of different types. An unset change leaves the old value,
    // which means a field cannot be emptied this way.
    auto apply = [](auto& field, const auto& change) {
        if (change)
            field = change;
    };
    apply(s.id, c.id);
    apply(s.structureData, c.structureData);
    apply(s.thumbnailUrl, c.thumbnailUrl);
    apply(s.title, c.title);
    apply(s.type, c.type);
    apply(s.userId, c.userId);
    return s;
}
