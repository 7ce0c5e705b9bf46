#pragma once
#include "model/asset/source_entity.h"

// The materials whose pictures make up a collection's cover.
struct MaterialCovers {
    std::optional<SourceEntity> background;
    std::optional<SourceEntity> main;
    std::optional<SourceEntity> element;

    static MaterialCovers fromJson(const Json& j);
    // Strict: fails when a cover is neither null nor a material that reads.
    static std::optional<MaterialCovers> tryFromJson(const Json& j);
    Json toJson() const;
};
