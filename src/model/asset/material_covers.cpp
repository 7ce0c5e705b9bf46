/*
 * Reads and writes the three cover materials by hand. Both readers share read, whose strict flag
 * decides whether a cover of the wrong kind is ignored or fails everything.
 */
#include "model/asset/material_covers.h"

namespace {
// false when strict and the value is of the wrong kind
bool readCover(const Json& j, const char* key, std::optional<SourceEntity>& field, bool strict) {
    field.reset();
    const Json* v = json::find(j, key);
    // A missing or null cover is fine even in strict mode.
    if (!v || v->is_null())
        return true;
    if (!strict) {
        if (v->is_object())
            field = SourceEntity::fromJson(*v);
        return true;
    }
    field = SourceEntity::tryFromJson(*v);
    return field.has_value();
}

std::optional<MaterialCovers> read(const Json& j, bool strict) {
    MaterialCovers c;
    if (!j.is_object())
        return strict ? std::nullopt : std::optional(c);
    if (!readCover(j, "background", c.background, strict) || !readCover(j, "main", c.main, strict) ||
        !readCover(j, "element", c.element, strict))
        return std::nullopt;
    return c;
}
} // namespace

// Dereferencing is allowed because a lenient read returns a value on every path, an empty one for
// a non-object.
MaterialCovers MaterialCovers::fromJson(const Json& j) { return *read(j, false); }

std::optional<MaterialCovers> MaterialCovers::tryFromJson(const Json& j) { return read(j, true); }

Json MaterialCovers::toJson() const {
    Json out = Json::object();
    // Absent covers are written as null, so all three keys are present.
    out["background"] = background ? background->toJson() : Json(nullptr);
    out["main"] = main ? main->toJson() : Json(nullptr);
    out["element"] = element ? element->toJson() : Json(nullptr);
    return out;
}
