/*
 * Reads an image payload strictly and writes it, both by the keys in visit().
 */
#include "model/vuvorozo/image_widget.h"

std::optional<ImageWidget> ImageWidget::fromJson(const Json& j, QString* error) {
    return json::readRecordStrict<ImageWidget>(j, error);
}

Json ImageWidget::toJson() const {
    return json::writeRecord(*this);
}
