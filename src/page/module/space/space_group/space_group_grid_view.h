#pragma once
// The grid of one group's paged list: the list's refreshable grid with the cells a factory
// builds, the first page loaded once it is on screen, and the live cells repainted when the list
// redraws or the space's edit mode flips (marks and veils follow the selection). A list kept
// across pages keeps its items.
#include "common/base/rx.h"
#include "model/space/space_collections_entity.h"

#include <QHash>
#include <QPointer>
#include <QStackedWidget>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class Logic;
class UiLazyItemsView;
template <class T, class C> class UiRefreshPagingView;

class SpaceGroupGridView : public QWidget {
    Q_OBJECT
public:
    UiLazyItemsView* itemsView() const;
    QWidget* pagingView() const { return m_view; }

protected:
    explicit SpaceGroupGridView(QWidget* parent = nullptr);

    // Shows list's grid (named name) built from cfg; a cell tap without an action of its own
    // goes to the list's tapItem. Defined in space_group_grid.h.
    template <class T, class L>
    void showGrid(L* list, typename UiRefreshPagingView<T, L>::Config cfg, const QString& name);
    // Repaints the live cells when the list redraws under refreshId or isEdit changes.
    void followSelection(const QString& refreshId, Rx<bool>* isEdit);
    // One live cell's repaint; by default a plain update.
    virtual void repaintCell(QWidget* cell);

    void showEvent(QShowEvent* e) override;

private:
    void setGrid(Logic* list, QWidget* view, std::function<UiLazyItemsView*()> items);
    void repaintItems();

    QPointer<Logic> m_logic;
    QPointer<QWidget> m_view;
    std::function<UiLazyItemsView*()> m_items;
};

// The pages of a group strip: one grid per group, built on its first showing and kept, and a blank
// page while the groups load.
class SpaceGroupPager : public QStackedWidget {
    Q_OBJECT
public:
    using Make = std::function<QWidget*(const SpaceCollectionsEntity& group, QWidget* parent)>;

    explicit SpaceGroupPager(QWidget* parent = nullptr);

    // The group's page, once it was shown.
    QWidget* groupPage(qint64 groupId) const { return m_pages.value(groupId); }
    // The group's page (made the first time), or the blank page without a group.
    void showGroup(const std::optional<SpaceCollectionsEntity>& group, const Make& make);

private:
    QPointer<QWidget> m_blank;
    QHash<qint64, QPointer<QWidget>> m_pages;
};
