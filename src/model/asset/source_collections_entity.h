/*
 * Describes a collection of materials and converts it to and from JSON. Plain fields go through
 * the json helpers, while the nested covers are read in a second step by read, which both fromJson
 * and tryFromJson use.
 */
#pragma once
#include "model/asset/material_covers.h"
#include <type_traits>

// A collection of materials.
struct SourceCollectionsEntity {
    std::optional<qint64> id;
    std::optional<std::vector<Json>> colorIds;
    std::optional<std::vector<Json>> styleIds;
    std::optional<std::vector<Json>> labelIds;
    std::optional<QString> author;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<qint64> materialCount;
    std::optional<MaterialCovers> materialCovers; // read only from an object
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    template <class V> void visit(V& v) {
        v("id", id);
        v("colorIds", colorIds);
        v("styleIds", styleIds);
        v("labelIds", labelIds);
        v("author", author);
        v("title", title);
        v("description", description);
        v("materialCount", materialCount);
        // Only the writer sees this key. A strict reader visiting it would judge a non-object as
        // the wrong kind, while read lets it pass.
        if constexpr (std::is_same_v<V, json::JsonWriter>)
            v("materialCovers", materialCovers); // read by read(): any non-object reads as null
        v("createdAt", createdAt);
        v("updatedAt", updatedAt);
    }

    // The dereference holds because the lenient path yields a value for the record and for the
    // covers.
    static SourceCollectionsEntity fromJson(const Json& j) { return *read(j, false); }
    static std::optional<SourceCollectionsEntity> tryFromJson(const Json& j) { return read(j, true); }
    Json toJson() const { return json::writeRecord(*this); }

private:
    static std::optional<SourceCollectionsEntity> read(const Json& j, bool strict) {
        std::optional<SourceCollectionsEntity> e = strict ? json::readRecordStrict<SourceCollectionsEntity>(j)
                                                          : json::readRecord<SourceCollectionsEntity>(j);
        if (!e)
            return e;
        const Json* c = json::find(j, "materialCovers");
        // Text or a number here leaves the covers empty, even in strict mode. An object is read
        // with the caller's strictness, so a bad cover inside it fails a strict read.
        if (c && c->is_object()) {
            e->materialCovers = strict ? MaterialCovers::tryFromJson(*c) : MaterialCovers::fromJson(*c);
            if (!e->materialCovers)
                return std::nullopt;
        }
        return e;
    }
};
