/*
 * Carries one space item and its card between JSON and the editor. Both directions walk the key
 * list in visit(), and copyWith() derives a changed item without touching the one it is called on.
 */
#pragma once
#include "common/utils/json_util.h"
#include "model/vuvorozo/card_template_entity.h"
#include "model/vuvorozo/enum/template_type.h"
#include <QString>
#include <optional>

// One item of the user's template space with its card. Every key optional, no defaults.
struct SpaceDetailEntity {
    // The key may be absent, but a card that is present must read without error: one lacking width
    // or height fails the whole item.
    std::optional<CardTemplateEntity> structureData;
    std::optional<qint64> id;
    std::optional<qint64> userId;
    std::optional<TemplateType> type;
    std::optional<qint64> collectionId;
    std::optional<QString> title;
    std::optional<QString> thumbnailUrl;
    std::optional<QString> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    template <class V> void visit(V& v) {
        v("structureData", structureData);
        v("id", id);
        v("userId", userId);
        v("type", type);
        v("collectionId", collectionId);
        v("title", title);
        v("thumbnailUrl", thumbnailUrl);
        v("status", status);
        v("createdAt", createdAt);
        v("updatedAt", updatedAt);
    }

    static std::optional<SpaceDetailEntity> fromJson(const Json& j, QString* error = nullptr);
    Json toJson() const;

    using Changes = RecordChanges<SpaceDetailEntity>;
    // The copy shares the card's element handles; writing an element through edit() is what
    // separates the two.
    SpaceDetailEntity copyWith(const Changes& changes = {}) const { return changes.appliedTo(*this); }
};
