/*
 * Turns a JSON object into a whole record, or nullopt with the reason in error, and writes the
 * record back.
 */
#include "page/module/vuvorozo/model/image_shadow.h"
#include "page/module/vuvorozo/model/card_json_reader.h"

std::optional<ImageShadow> ImageShadow::fromJson(const Json& j, QString* error) {
    return CardJsonReader::readRecord<ImageShadow>(j, error);
}

Json ImageShadow::toJson() const {
    return CardJsonWriter::writeRecord(*this);
}
