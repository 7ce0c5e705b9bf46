/*
 * Writes a canvas ratio as a JSON object; an unset chip size becomes null, not the default 72.
 */
#include "model/collage/scale_entity.h"

Json ScaleEntity::toJson() const {
    Json j = Json::object();
    j["width"] = width;
    j["height"] = height;
    j["dWidth"] = dWidth ? Json(*dWidth) : Json(nullptr);
    j["dHeight"] = dHeight ? Json(*dHeight) : Json(nullptr);
    j["title"] = title.toStdString();
    j["image"] = nullptr;
    return j;
}
