/*
 * Reads a shape payload strictly and writes it, both by the keys in visit().
 */
#include "model/vuvorozo/shape_widget.h"

std::optional<ShapeWidget> ShapeWidget::fromJson(const Json& j, QString* error) {
    return json::readRecordStrict<ShapeWidget>(j, error);
}

Json ShapeWidget::toJson() const {
    return json::writeRecord(*this);
}
