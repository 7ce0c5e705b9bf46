/*
 * Carries one entry of the space list between JSON and the program, with visit() as the key list
 * for both directions. The picture size is held in the entry itself, so it is known without
 * reading a card.
 */
#pragma once
#include "common/utils/json_util.h"
#include "model/vuvorozo/enum/template_type.h"
#include <QString>
#include <optional>

// One item of the paged list of space items (no card).
struct SpaceEntity {
    // Null means that the key was absent or null, which stays distinct from a stored 0.
    std::optional<qint64> id;
    std::optional<qint64> userId;
    std::optional<TemplateType> type;
    std::optional<qint64> collectionId;
    std::optional<QString> title;
    std::optional<QString> thumbnailUrl;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<QString> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // A new field must be added here as well, or it is dropped on both reading and writing.
    template <class V> void visit(V& v) {
        v("id", id);
        v("userId", userId);
        v("type", type);
        v("collectionId", collectionId);
        v("title", title);
        v("thumbnailUrl", thumbnailUrl);
        v("width", width);
        v("height", height);
        v("status", status);
        v("createdAt", createdAt);
        v("updatedAt", updatedAt);
    }

    static std::optional<SpaceEntity> fromJson(const Json& j, QString* error = nullptr);
    Json toJson() const;
};
