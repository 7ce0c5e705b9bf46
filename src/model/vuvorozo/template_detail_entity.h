/*
 * Carries one catalogue template between JSON and the program, tags and card included. visit() is
 * the key list for both directions, and copyWith() derives a changed record from an existing one.
 */
#pragma once
#include "common/utils/json_util.h"
#include "model/asset/tag_entity.h"
#include "model/vuvorozo/card_template_entity.h"
#include "model/vuvorozo/enum/template_type.h"
#include <QString>
#include <optional>
#include <vector>

// One catalogue template with its card. Every key is optional and has no default.
struct TemplateDetailEntity {
    std::optional<qint64> id;
    std::optional<qint64> userId;
    std::optional<TemplateType> type;
    // Ids and tag records of one filter are independent fields. Nothing here derives one from the
    // other, so changing colorIds leaves colors as it was.
    std::optional<std::vector<qint64>> colorIds;
    std::optional<std::vector<TagEntity>> colors;
    std::optional<std::vector<qint64>> styleIds;
    std::optional<std::vector<TagEntity>> styles;
    // A list like the other filters, although the authoring draft's filter choice holds a single
    // ratio id.
    std::optional<std::vector<qint64>> ratioIds;
    std::optional<std::vector<TagEntity>> ratios;
    std::optional<std::vector<qint64>> labelIds;
    std::optional<std::vector<TagEntity>> labels;
    std::optional<QString> title;
    std::optional<QString> thumbnailUrl;
    std::optional<QString> status;
    std::optional<bool> isFavorite;
    std::optional<QString> description;
    // Separate from the width and height inside structureData; no code here keeps the two pairs
    // equal.
    std::optional<double> width;
    std::optional<double> height;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    // May be absent, but a card that is present and fails its own strict read fails the whole
    // template.
    std::optional<CardTemplateEntity> structureData;

    template <class V> void visit(V& v) {
        v("id", id);
        v("userId", userId);
        v("type", type);
        v("colorIds", colorIds);
        v("colors", colors);
        v("styleIds", styleIds);
        v("styles", styles);
        v("ratioIds", ratioIds);
        v("ratios", ratios);
        v("labelIds", labelIds);
        v("labels", labels);
        v("title", title);
        v("thumbnailUrl", thumbnailUrl);
        v("status", status);
        v("isFavorite", isFavorite);
        v("description", description);
        v("width", width);
        v("height", height);
        v("createdAt", createdAt);
        v("updatedAt", updatedAt);
        v("structureData", structureData);
    }

    static std::optional<TemplateDetailEntity> fromJson(const Json& j, QString* error = nullptr);
    Json toJson() const;

    using Changes = RecordChanges<TemplateDetailEntity>;
    // A change replaces a member as a whole, so adding one tag id means passing the complete new
    // list.
    TemplateDetailEntity copyWith(const Changes& changes = {}) const { return changes.appliedTo(*this); }
};
