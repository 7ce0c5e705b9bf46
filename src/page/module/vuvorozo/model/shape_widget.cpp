/*
 * Carries one record to and from JSON, driven by its visit() so that reading and writing share one
 * field list.
 */
#include "page/module/vuvorozo/model/shape_widget.h"
#include "page/module/vuvorozo/model/card_json_reader.h"

std::optional<ShapeWidget> ShapeWidget::fromJson(const Json& j, QString* error) {
    return CardJsonReader::readRecord<ShapeWidget>(j, error);
}

Json ShapeWidget::toJson() const {
    return CardJsonWriter::writeRecord(*this);
}
