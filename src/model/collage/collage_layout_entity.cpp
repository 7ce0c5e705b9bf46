/*
 * Writes a collage layout as nested JSON objects: the layout calls toJson of each group, which
 * calls that of each cell reference. Unset sizes become null through a helper that the template
 * record uses too.
 */
#include "model/collage/collage_layout_entity.h"

Json collageOptionalReal(const std::optional<double>& v) {
    return v ? Json(*v) : Json(nullptr);
}

Json CollageItemIdEntity::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["parentId"] = parentId;
    // The key is written although the struct has no such member.
    j["flex"] = nullptr;
    return j;
}

Json CollageFlexEntity::toJson() const {
    Json j = Json::object();
    j["widgetName"] = widgetName.toStdString();
    Json list = Json::array();
    for (const CollageItemIdEntity& c : children)
        list.push_back(c.toJson());
    j["children"] = std::move(list);
    j["flex"] = flex;
    j["id"] = id;
    j["width"] = collageOptionalReal(width);
    j["height"] = collageOptionalReal(height);
    return j;
}

Json CollageLayoutEntity::toJson() const {
    Json j = Json::object();
    j["widgetName"] = widgetName.toStdString();
    Json list = Json::array();
    for (const CollageFlexEntity& g : children)
        list.push_back(g.toJson());
    j["children"] = std::move(list);
    return j;
}
