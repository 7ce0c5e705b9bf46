#pragma once
// The paged list of one group of a space kind, 30 a page, over PagingController. The batch-edit
// selection, when the list has one, lives in the space's home: a tap in edit mode toggles the
// item there and redraws only this list; outside edit mode the subclass opens the item.
#include "common/base/paging_controller.h"
#include "model/space/space_collections_entity.h"
#include "page/module/space/space_group/space_group_tabs_logic.h"

#include <QPointer>
#include <functional>
#include <utility>

template <class T, class S = PagingState<T>>
class SpaceGroupListLogic : public PagingController<T, S>, public SpaceGroupList {
public:
    static constexpr qint64 kPageSize = 30;

    SpaceGroupListLogic(SpaceCollectionsEntity group, QObject* parent)
        : PagingController<T, S>(parent)
        , collection(std::move(group)) {}

    SpaceCollectionsEntity collection;

    // Whether the space is in batch-edit mode.
    bool isEdit() const {
        const SpaceSelectionState* s = selection();
        return s && s->isEdit.value();
    }
    // Whether the selection holds the item's id (0 for none).
    bool isSelected(const T& item) const {
        const SpaceSelectionState* s = selection();
        return s && s->selectIds.contains(item.id.value_or(0));
    }

    // Outside edit mode openItem(); in edit mode the item's id in or out of the selection.
    void tapItem(const T& item) {
        SpaceSelectionState* s = selection();
        if (!s || !s->isEdit.value()) {
            openItem(item);
            return;
        }
        const qint64 id = item.id.value_or(0);
        if (s->selectIds.contains(id))
            s->selectIds.removeOne(id);
        else
            s->selectIds << id;
        checkIsAllSelect();
        rebuildList();
    }

    // A new record at the top of the list, shown at once.
    void insertFirst(T item) {
        QList<T> items = m_state.list.value();
        items.prepend(std::move(item));
        m_state.list = std::move(items);
        if (m_state.status != EmptyPageType::normal)
            m_state.status = EmptyPageType::normal;
        rebuildList();
    }

    QList<std::optional<qint64>> loadedIds() const override {
        QList<std::optional<qint64>> ids;
        for (const T& item : m_state.list.value())
            ids << item.id;
        return ids;
    }
    void refreshList() override { startDetached(this->refreshData(), m_refreshLabel); }
    void rebuildList() override { this->update({m_state.refreshId}); }
    void checkIsAllSelect() override {
        SpaceSelectionState* s = selection();
        if (!s)
            return;
        const bool all = SpaceGroupTabsLogic::sameIds(loadedIds(), s->selectIds);
        if (SpaceGroupTabsLogic* tabs = groupTabs())
            tabs->update({SpaceGroupTabsLogic::kGroupBarId});
        s->isAllSelect = all;
    }

protected:
    S& state() override { return m_state; }

    // The selection the list edits, or null when it has none (no home, or a picker).
    virtual SpaceSelectionState* selection() const = 0;
    // The tabs whose group bar shows the selection's count.
    virtual SpaceGroupTabsLogic* groupTabs() const = 0;
    // What a tap outside edit mode does.
    virtual void openItem(const T& item) = 0;

    void setRefreshLabel(QString label) { m_refreshLabel = std::move(label); }

    // A page of a list with a selection: a failed first page shows as an empty one, a first page
    // clears the selection, and any page leaves "all selected".
    std::optional<PagingData<T>> settleSelection(qint64 offset, std::optional<PagingData<T>> page) {
        SpaceSelectionState* s = selection();
        if (offset == 1) {
            if (!page || !page->ok()) {
                PagingData<T> empty;
                empty.list = std::vector<T>{};
                empty.total = 0;
                page = std::move(empty);
            }
            if (s)
                s->selectIds.clear();
        }
        if (s)
            s->isAllSelect = false;
        return page;
    }

    // Applies fn to every loaded item with that id; redraws the list when one was found, so kept-alive
    // grids show the change without waiting for a reload.
    bool editById(qint64 id, const std::function<void(T&)>& fn) {
        QList<T> items = m_state.list.value();
        bool found = false;
        for (T& item : items)
            if (item.id && *item.id == id) {
                fn(item);
                found = true;
            }
        if (!found)
            return false;
        m_state.list = std::move(items);
        rebuildList();
        return true;
    }

    S m_state;

private:
    QString m_refreshLabel = QStringLiteral("space list refresh");
};

// The title a card shows: the title or "未命名".
template <class T> QString spaceTitleText(const T& item) {
    const QString title = item.title.value_or(QString());
    return title.isEmpty() ? QStringLiteral("未命名") : title;
}
