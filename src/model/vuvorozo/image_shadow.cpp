/*
 * Converts one image shadow to and from JSON by the keys in visit().
 */
#include "model/vuvorozo/image_shadow.h"

std::optional<ImageShadow> ImageShadow::fromJson(const Json& j, QString* error) {
    return json::readRecordStrict<ImageShadow>(j, error);
}

Json ImageShadow::toJson() const {
    return json::writeRecord(*this);
}
