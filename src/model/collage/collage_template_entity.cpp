/*
 * Writes the collage document as one JSON object, leaving the ratio and the layout to their own
 * toJson. Each key is present even when its field is unset.
 */
#include "model/collage/collage_template_entity.h"

Json CollageTemplateEntity::toJson() const {
    Json j = Json::object();
    j["backgroundImage"] = backgroundImage ? Json(backgroundImage->toStdString()) : Json(nullptr);
    j["backgroundColor"] = backgroundColor ? Json(backgroundColor->toStdString()) : Json(nullptr);
    // An empty gradient is written as an empty list, an unset one as null.
    if (gradient) {
        Json list = Json::array();
        for (const QString& c : *gradient)
            list.push_back(c.toStdString());
        j["gradient"] = std::move(list);
    } else {
        j["gradient"] = nullptr;
    }
    j["scaleEntity"] = scaleEntity ? scaleEntity->toJson() : Json(nullptr);
    j["padding"] = collageOptionalReal(padding);
    j["margin"] = collageOptionalReal(margin);
    j["radius"] = collageOptionalReal(radius);
    j["layoutEntity"] = layoutEntity ? layoutEntity->toJson() : Json(nullptr);
    return j;
}
