#pragma once
// The group tabs of one kind of the cloud space: the kind's groups behind the pseudo group "全部",
// the current group, and the batch actions on the selection of the group list on screen. Each group
// has its own paged list controller, registered under the group id in decimal ("-1" for "全部").
#include "common/base/logic.h"
#include "model/space/enum/space_enum.h"
#include "model/space/space_collections_entity.h"
#include "page/module/space/space_home/space_home_state.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <optional>

struct SpaceMoveRequest;

// What the tabs need of one group's list controller.
class SpaceGroupList {
public:
    virtual ~SpaceGroupList() = default;
    // The loaded items' ids in list order; an item without id gives nullopt.
    virtual QList<std::optional<qint64>> loadedIds() const = 0;
    // Page 1 again (a delete, move or upload touched the group).
    virtual void refreshList() = 0;
    // Redraws the list (selection marks).
    virtual void rebuildList() = 0;
    virtual void checkIsAllSelect() = 0;
};

struct SpaceGroupTabState {
    // The group tabs' index; none until the groups arrive and again while they reload.
    std::optional<int> tabController;
    int currentIndex = 0;
    QList<SpaceCollectionsEntity> tags; // "全部" first once loaded
};

class SpaceGroupTabsLogic : public Logic {
    Q_OBJECT
public:
    static constexpr int kTabsDelayMs = 50;
    static constexpr qint64 kAllGroupId = -1;
    // The refresh id of the group bar.
    static inline const QString kGroupBarId = QStringLiteral("groupBar");

    static SpaceCollectionsEntity allGroup();
    // true when the loaded ids and the selection hold the same ids as multisets, both non-empty.
    static bool sameIds(const QList<std::optional<qint64>>& loaded, const QList<qint64>& selected);

    SpaceGroupTabState state;

    virtual SpaceEnum spaceEnum() const = 0;
    // The list controller registered for the group, or null while its page was never built.
    virtual SpaceGroupList* listOf(qint64 groupId) const = 0;
    virtual SpaceSelectionState& selection() const = 0;

    void onInit() override;
    void onClose() override;

    // Loads the groups and rebuilds the tabs after a short pause; the newest request wins.
    void getSpaceCollections();
    // A chip: that group's page, without animation.
    void selectGroup(int index);
    // The phone pager moved to `page` (fractional while swiping): the highlighted chip follows it
    // once the page is nearly in view. Ignored in edit mode, where the pager cannot move.
    void onPageScroll(double page);
    std::optional<SpaceCollectionsEntity> currentGroup() const;
    SpaceGroupList* currentList() const;

    virtual void selectAll();
    virtual void fileDelete() = 0;
    virtual void fileMoveTo() = 0;
    virtual void onUploadAssets() = 0;
    // Page 1 of the "全部" list.
    void onRefreshFirstType();

protected:
    using Logic::Logic;
    virtual QCoro::Task<std::vector<SpaceCollectionsEntity>> fetchCollections() = 0;
    virtual void later(int ms, std::function<void()> fn) = 0;
    // After a confirmed delete: page 1 of every built list (on "全部") or of the current one and "全部".
    void refreshAfterDelete();
    // Empties the selection (after a delete went through).
    void clearSelection();
    // The move dialog's request for the selection in the current group; none without a selection
    // or while the groups reload.
    std::optional<SpaceMoveRequest> selectionMoveRequest(bool asBottomSheet) const;

private:
    QCoro::Task<void> loadCollections(quint64 generation);
    void applyCollections(quint64 generation, std::vector<SpaceCollectionsEntity> groups);

    quint64 m_generation = 0;
};
