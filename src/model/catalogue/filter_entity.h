#pragma once
// A group of tag filters of the catalogue: its title, kind, choices and selection. Page states
// own their groups and hand the records themselves (not copies) to the popovers that edit them.
#include "model/asset/tag_entity.h"
#include "model/catalogue/enum/filter_enum.h"

#include <QList>
#include <QString>
#include <optional>

struct FilterEntity {
    QString title;
    std::optional<FilterType> filterType; // none for the sort group
    // The choices; one list object shared by every page that shows the same kind of tag.
    std::optional<QList<TagEntity>> child;
    std::optional<qint64> selectId;         // single choice (every catalogue group)
    std::optional<QList<qint64>> selectIds; // multiple choice

    // Positions of the tag groups in a catalogue state's filterList.
    static constexpr int kColor = 0;
    static constexpr int kFormat = 1;
    static constexpr int kStyle = 2;

    // Sort choices and what they send as "orderBy".
    static constexpr qint64 kSortDefault = 1; // 综合排序: no order
    static constexpr qint64 kSortNewest = 2;  // "id"
    static constexpr qint64 kSortHottest = 3; // "viewCount"

    // "排序" with 综合排序, 最新, 最热; 综合排序 chosen.
    static FilterEntity syntheticSortGroup();
    // 颜色, 版式, 风格 at kColor, kFormat, kStyle, without choices.
    static QList<FilterEntity> catalogueGroups();

    // Keeps title, filterType and selectId; takes the given lists, else shares the source's.
    FilterEntity copyWith(std::optional<QList<TagEntity>> child = std::nullopt,
                          std::optional<QList<qint64>> selectIds = std::nullopt) const;

    // What the sort group sends as "orderBy", null for 综合排序.
    const char* orderBy() const;

    // The first choice whose id is selectId, when there is one.
    const TagEntity* selectedTag() const;

    Json toJson() const;
};
