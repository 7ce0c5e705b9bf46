/*
 * Passes JSON reading and writing to the shared card classes; a source that is not an object gives
 * nullopt.
 */
#include "page/module/vuvorozo/model/stats_entity.h"
#include "page/module/vuvorozo/model/card_json_reader.h"

std::optional<StatsEntity> StatsEntity::fromJson(const Json& j, QString* error) {
    return CardJsonReader::readRecord<StatsEntity>(j, error);
}

Json StatsEntity::toJson() const {
    return CardJsonWriter::writeRecord(*this);
}
