/*
 * Builds the filter groups of the catalogue and reads their selection. The static builders supply
 * the groups, of which only the sort group comes with choices; copyWith derives a new record from
 * an existing one. selectedTag and orderBy both start from selectId, but orderBy compares it with
 * the sort ids alone and needs no child list.
 */
#include "model/catalogue/filter_entity.h"

namespace {
TagEntity tag(qint64 id, const QString& name) {
    TagEntity t;
    t.id = id;
    t.name = name;
    return t;
}

FilterEntity group(const QString& title, FilterType type) {
    FilterEntity f;
    f.title = title;
    f.filterType = type;
    return f;
}
} // namespace

FilterEntity FilterEntity::syntheticSortGroup() {
    FilterEntity f;
    f.title = QStringLiteral("排序");
    f.child =
        QList<TagEntity>{tag(kSortDefault, QStringLiteral("综合排序")),
                         tag(kSortNewest, QStringLiteral("最新")), tag(kSortHottest, QStringLiteral("最热"))};
    f.selectId = kSortDefault;
    return f;
}

QList<FilterEntity> FilterEntity::catalogueGroups() {
    return {group(QStringLiteral("颜色"), FilterType::color),
            group(QStringLiteral("版式"), FilterType::format),
            group(QStringLiteral("风格"), FilterType::style)};
}

// An absent argument keeps the source's list, while a present but empty one replaces it, so a list
// cannot be turned back to absent here.
FilterEntity FilterEntity::copyWith(std::optional<QList<TagEntity>> newChild,
                                    std::optional<QList<qint64>> newSelectIds) const {
    FilterEntity f;
    f.title = title;
    f.filterType = filterType;
    f.selectId = selectId;
    f.child = newChild ? std::move(newChild) : child;
    f.selectIds = newSelectIds ? std::move(newSelectIds) : selectIds;
    return f;
}

// The pointer leads into child, so it holds only until that list is changed or destroyed.
const TagEntity* FilterEntity::selectedTag() const {
    if (!selectId || !child)
        return nullptr;
    for (const TagEntity& t : *child)
        if (t.id == selectId)
            return &t;
    return nullptr;
}

Json FilterEntity::toJson() const {
    Json j = Json::object();
    j["title"] = title;
    j["filterType"] = filterType ? Json(json::enumName(*filterType)) : Json(nullptr);
    if (child) {
        Json list = Json::array();
        for (const TagEntity& t : *child)
            list.push_back(t.toJson());
        j["child"] = std::move(list);
    } else {
        j["child"] = nullptr;
    }
    j["selectId"] = selectId ? Json(*selectId) : Json(nullptr);
    j["selectIds"] =
        selectIds ? Json(std::vector<qint64>(selectIds->begin(), selectIds->end())) : Json(nullptr);
    return j;
}

// Meant for the sort group: a tag group whose selectId happens to be 2 would also give "id". An
// absent selectId equals neither constant and yields null.
const char* FilterEntity::orderBy() const {
    if (selectId == kSortNewest)
        return "id";
    if (selectId == kSortHottest)
        return "viewCount";
    return nullptr;
}
