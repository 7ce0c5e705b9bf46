#pragma once
#include "common/utils/json_util.h"
#include "model/vuvorozo/enum/template_type.h"
#include <QString>
#include <optional>

// One item of the paged template list (no card). The eight tag arrays are kept as they arrive.
struct TemplateEntity {
    std::optional<qint64> id;
    std::optional<TemplateType> type;
    std::optional<Json> colorIds;
    std::optional<Json> colors;
    std::optional<Json> styleIds;
    std::optional<Json> styles;
    std::optional<Json> ratioIds;
    std::optional<Json> ratios;
    std::optional<Json> labelIds;
    std::optional<Json> labels;
    std::optional<bool> isFavorite;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> thumbnailUrl;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    template <class V> void visit(V& v) {
        v("id", id);
        v("type", type);
        v("colorIds", colorIds);
        v("colors", colors);
        v("styleIds", styleIds);
        v("styles", styles);
        v("ratioIds", ratioIds);
        v("ratios", ratios);
        v("labelIds", labelIds);
        v("labels", labels);
        v("isFavorite", isFavorite);
        v("title", title);
        v("description", description);
        v("thumbnailUrl", thumbnailUrl);
        v("width", width);
        v("height", height);
        v("createdAt", createdAt);
        v("updatedAt", updatedAt);
    }

    static std::optional<TemplateEntity> fromJson(const Json& j, QString* error = nullptr);
    Json toJson() const;

    // Lists compare items to see that a page was appended to the same items.
    bool operator==(const TemplateEntity&) const = default;
};
