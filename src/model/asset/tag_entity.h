/*
 * Holds one tag as optional fields with the usual JSON conversions, and builds the row of labels
 * that starts with a catch-all entry.
 */
#pragma once
#include "common/utils/json_util.h"

#include <QList>
#include <vector>

// A tag of templates, assets, fonts and materials.
struct TagEntity {
    std::optional<qint64> id;
    std::optional<QString> resource;
    std::optional<qint64> parentId;
    std::optional<QString> name;
    std::optional<QString> value;
    std::optional<QString> coverUrl;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    template <class V> void visit(V& v) {
        v("id", id);
        v("resource", resource);
        v("parentId", parentId);
        v("name", name);
        v("value", value);
        v("coverUrl", coverUrl);
        v("createdAt", createdAt);
        v("updatedAt", updatedAt);
    }

    static TagEntity fromJson(const Json& j) { return json::readRecord<TagEntity>(j); }
    static std::optional<TagEntity> tryFromJson(const Json& j) {
        return json::readRecordStrict<TagEntity>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
    // Takes no changes; it is a plain copy.
    TagEntity copyWith() const { return *this; }

    // A row of labels: "全部" (id 0) before tags.
    static QList<TagEntity> labelRow(const std::vector<TagEntity>& tags) {
        TagEntity all;
        // Set to 0 and not left empty, so this label differs from a tag that came without an id.
        all.id = 0;
        all.name = QStringLiteral("全部");
        QList<TagEntity> row{all};
        row.append(QList<TagEntity>(tags.begin(), tags.end()));
        return row;
    }
};
