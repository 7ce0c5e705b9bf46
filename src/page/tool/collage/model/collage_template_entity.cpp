/*
 * Turns a collage template into a JSON object that has the same keys whatever is set. An absent
 * setting is written as null, so a reader can tell it from a zero or an empty string.
 */
#include "page/tool/collage/model/collage_template_entity.h"

namespace {
Json optionalReal(const std::optional<double>& v) {
    return v ? Json(*v) : Json(nullptr);
}
} // namespace

Json CollageTemplateEntity::toJson() const {
    Json j = Json::object();
    j["backgroundImage"] = backgroundImage ? Json(backgroundImage->toStdString()) : Json(nullptr);
    j["backgroundColor"] = backgroundColor ? Json(backgroundColor->toStdString()) : Json(nullptr);
    if (gradient) {
        Json list = Json::array();
        // A gradient that is set but holds no colours gives an empty array, not null.
        for (const QString& c : *gradient)
            list.push_back(c.toStdString());
        j["gradient"] = std::move(list);
    } else {
        j["gradient"] = nullptr;
    }
    j["scaleEntity"] = scaleEntity ? scaleEntity->toJson() : Json(nullptr);
    j["padding"] = optionalReal(padding);
    j["margin"] = optionalReal(margin);
    j["radius"] = optionalReal(radius);
    j["layoutEntity"] = layoutEntity ? layoutEntity->toJson() : Json(nullptr);
    return j;
}
