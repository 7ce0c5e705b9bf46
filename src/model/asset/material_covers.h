#pragma once
#include "model/asset/source_entity.h"

// The materials whose pictures make up a collection's cover.
struct MaterialCovers {
    std::optional<SourceEntity> background;
    std::optional<SourceEntity> main;
    std::optional<SourceEntity> element;

    template <class V> void visit(V& v) {
        v("background", background);
        v("main", main);
        v("element", element);
    }

    static MaterialCovers fromJson(const Json& j) { return json::readRecord<MaterialCovers>(j); }
    // Strict: fails when a cover is neither null nor a material that reads.
    static std::optional<MaterialCovers> tryFromJson(const Json& j) {
        return json::readRecordStrict<MaterialCovers>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
