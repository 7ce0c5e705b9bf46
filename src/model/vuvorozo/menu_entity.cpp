/*
 * Builds the JSON object of a menu entry by hand, writing an absent text as null.
 */
#include "model/vuvorozo/menu_entity.h"

Json MenuEntity::toJson() const {
    Json j = Json::object();
    j["menuType"] = json::enumName(menuType);
    j["menuName"] = menuName ? Json(menuName->toStdString()) : Json(nullptr);
    j["menuIcon"] = menuIcon ? Json(menuIcon->toStdString()) : Json(nullptr);
    return j;
}
