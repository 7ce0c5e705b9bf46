/*
 * Reads and writes the record as JSON and copies it.
 */
#include "page/module/vuvorozo/model/text_area.h"
#include "page/module/vuvorozo/model/card_json_reader.h"

std::optional<TextArea> TextArea::fromJson(const Json& j, QString* error) {
    return CardJsonReader::readRecord<TextArea>(j, error);
}

Json TextArea::toJson() const {
    return CardJsonWriter::writeRecord(*this);
}

// The text goes through its own copyWith(), so the new area starts with an empty import list.
TextArea TextArea::copyWith() const {
    return TextArea(startX, startY, endX, endY, textWidget.copyWith());
}
