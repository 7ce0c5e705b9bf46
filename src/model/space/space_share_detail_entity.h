#pragma once
#include "model/space/share_relation.h"
#include "model/space/share_user.h"
#include "model/space/space_share_entity.h"
#include "model/vuvorozo/template_detail_entity.h"

#include <variant>

// The preview of a share code, put together from the preview reply's three objects; never read
// from JSON as a whole. The shared item is a saved work for space_template shares, else an asset.
struct SpaceShareDetailEntity {
    std::optional<SpaceShareEntity> share;
    std::optional<ShareUser> shareUser;
    std::variant<std::monostate, TemplateDetailEntity, ShareRelation> shareRelation;

    Json toJson() const {
        Json out = Json::object();
        out["share"] = share ? share->toJson() : Json(nullptr);
        out["shareUser"] = shareUser ? shareUser->toJson() : Json(nullptr);
        if (const auto* t = std::get_if<TemplateDetailEntity>(&shareRelation))
            out["shareRelation"] = t->toJson();
        else if (const auto* r = std::get_if<ShareRelation>(&shareRelation))
            out["shareRelation"] = r->toJson();
        else
            out["shareRelation"] = nullptr;
        return out;
    }
};
