/*
 * Reads one text shadow strictly and writes it back through visit().
 */
#include "model/vuvorozo/font_shadow.h"

std::optional<FontShadow> FontShadow::fromJson(const Json& j, QString* error) {
    return json::readRecordStrict<FontShadow>(j, error);
}

Json FontShadow::toJson() const {
    return json::writeRecord(*this);
}
