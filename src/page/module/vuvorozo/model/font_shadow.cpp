/*
 * Converts the record from and to JSON by handing its visit() field list to the shared reader or
 * writer.
 */
#include "page/module/vuvorozo/model/font_shadow.h"
#include "page/module/vuvorozo/model/card_json_reader.h"

std::optional<FontShadow> FontShadow::fromJson(const Json& j, QString* error) {
    return CardJsonReader::readRecord<FontShadow>(j, error);
}

Json FontShadow::toJson() const {
    return CardJsonWriter::writeRecord(*this);
}
