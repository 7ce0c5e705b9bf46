/*
 * Edits a private copy of one filter group and hands it back on request. Taps and resets change
 * the copy and call update() for the view; done() then finds the page's group again by index and
 * overwrites its selection and tags. The format group uses the single selectId, the other types
 * the selectIds list.
 */
#include "widget/dialog/vuvorozo/filter_desk_top_logic.h"

#include "widget/dynamic_box/dynamic_box_logic.h"

FilterDeskTopLogic::FilterDeskTopLogic(DynamicBoxLogic* box, const FilterEntity& group, int index,
                                       QObject* parent)
    : Logic(parent)
    , m_box(box)
    , m_index(index) {
    m_filter.title = group.title;
    m_filter.filterType = group.filterType;
    m_filter.selectId = group.selectId;
    if (group.child)
        m_filter.child = QList<TagEntity>(group.child->begin(), group.child->end());
    if (group.selectIds)
        m_filter.selectIds = QList<qint64>(group.selectIds->begin(), group.selectIds->end());
}

// On an absent list, toggling 5 gives [0, 5] and toggling it again leaves [0], not an absent list.
void FilterDeskTopLogic::toggle(FilterEntity& group, std::optional<qint64> id) {
    if (!group.selectIds)
        group.selectIds = QList<qint64>{0};
    const qint64 value = id.value_or(0);
    QList<qint64>& ids = *group.selectIds;
    if (ids.contains(value))
        ids.removeAll(value);
    else
        ids.append(value);
}

bool FilterDeskTopLogic::isChosen(const TagEntity& tag) const {
    if (m_filter.filterType == FilterType::format)
        return m_filter.selectId && *m_filter.selectId == tag.id.value_or(0);
    // Id 0 is the list's filler entry, so a tag with id 0 or without an id is not shown as chosen.
    return m_filter.selectIds.value_or(QList<qint64>{0}).contains(tag.id.value_or(0)) &&
           tag.id.value_or(0) != 0;
}

void FilterDeskTopLogic::tapTag(const TagEntity& tag) {
    if (m_filter.filterType == FilterType::format) {
        const qint64 id = tag.id.value_or(0);
        if (m_filter.selectId && *m_filter.selectId == id)
            m_filter.selectId.reset();
        else
            m_filter.selectId = id;
    } else {
        toggle(m_filter, tag.id);
    }
    update();
}

void FilterDeskTopLogic::reset() {
    m_filter.selectIds.reset();
    m_filter.selectId.reset();
    update();
}

bool FilterDeskTopLogic::done() {
    if (!m_box)
        return false;
    // The index is checked again here because the list may have changed since the copy was made.
    std::vector<FilterEntity>& list = m_box->dynamicBoxState().filterList;
    if (m_index < 0 || m_index >= int(list.size()))
        return false;
    FilterEntity& target = list[std::size_t(m_index)];
    target.selectId = m_filter.selectId;
    target.selectIds = m_filter.selectIds;
    target.child = m_filter.child;
    return true;
}

QList<TagEntity> FilterDeskTopLogic::formatTags() const {
    // Starts from the copy's own tags and replaces them with those of the page's first format
    // group, if there is one. mid() copes with fewer than three.
    std::optional<QList<TagEntity>> source = m_filter.child;
    if (m_box) {
        const std::vector<FilterEntity>& list = m_box->dynamicBoxState().filterList;
        for (const FilterEntity& g : list)
            if (g.filterType == FilterType::format) {
                source = g.child;
                break;
            }
    }
    return source.value_or(QList<TagEntity>{}).mid(0, 3);
}
