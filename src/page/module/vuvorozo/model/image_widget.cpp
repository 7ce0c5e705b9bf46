/*
 * Reads and writes the record as JSON and makes changed copies of it.
 */
#include "page/module/vuvorozo/model/image_widget.h"
#include "page/module/vuvorozo/model/card_json_reader.h"

std::optional<ImageWidget> ImageWidget::fromJson(const Json& j, QString* error) {
    return CardJsonReader::readRecord<ImageWidget>(j, error);
}

Json ImageWidget::toJson() const {
    return CardJsonWriter::writeRecord(*this);
}

// A change that is not set keeps the current value, so this copy can replace a field but cannot
// empty one.
ImageWidget ImageWidget::copyWith(const Changes& c) const {
    ImageWidget w = *this;
    if (c.dx)
        w.dx = c.dx;
    if (c.dy)
        w.dy = c.dy;
    if (c.height)
        w.height = c.height;
    if (c.rotationAngle)
        w.rotationAngle = c.rotationAngle;
    if (c.width)
        w.width = c.width;
    return w;
}
