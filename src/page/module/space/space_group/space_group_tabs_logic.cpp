/*
 * Loads the groups of one space kind, tracks which one is open and runs batch work on its list.
 * Each reload takes a new generation number; the reply and the delayed rebuild apply only while
 * that number is still the latest. state.tabController is the page that actions work on, while
 * state.currentIndex is the highlighted chip and may run ahead during a swipe. Lists are reached
 * through listOf and may be null, so actions check before using them.
 */
#include "page/module/space/space_group/space_group_tabs_logic.h"

#include "common/base/task_guard.h"
#include "page/module/space/space_home/space_deps.h"

#include <algorithm>
#include <cmath>

SpaceCollectionsEntity SpaceGroupTabsLogic::allGroup() {
    SpaceCollectionsEntity all;
    all.id = kAllGroupId;
    all.title = QStringLiteral("全部");
    return all;
}

// Sorting copies makes order irrelevant while repeats still count: loaded 3, 1, 3 matches selected
// 1, 3, 3, but loaded 3, 1 does not.
bool SpaceGroupTabsLogic::sameIds(const QList<std::optional<qint64>>& loaded, const QList<qint64>& selected) {
    if (loaded.isEmpty() || selected.isEmpty() || loaded.size() != selected.size())
        return false;
    QList<qint64> a;
    a.reserve(loaded.size());
    for (const auto& id : loaded) {
        if (!id)
            return false; // an item without id is never in the selection
        a << *id;
    }
    QList<qint64> b = selected;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

void SpaceGroupTabsLogic::onInit() {
    Logic::onInit();
    getSpaceCollections();
}

void SpaceGroupTabsLogic::onClose() {
    ++m_generation; // replies and pauses still under way change nothing
    Logic::onClose();
}

void SpaceGroupTabsLogic::getSpaceCollections() {
    startDetached(loadCollections(++m_generation), QStringLiteral("space groups load"));
}

QCoro::Task<void> SpaceGroupTabsLogic::loadCollections(quint64 generation) {
    QPointer<SpaceGroupTabsLogic> self(this);
    std::vector<SpaceCollectionsEntity> groups = co_await fetchCollections();
    // self is tested first, because m_generation belongs to an object that may have gone during
    // the wait.
    if (!self || generation != m_generation)
        co_return; // a newer reload is under way: its reply wins
    state.tags.clear();
    // Without a tab index, currentGroup() is empty and selectGroup() does nothing, so no action
    // reaches a stale group during the pause.
    state.tabController.reset();
    state.currentIndex = 0;
    update();
    later(kTabsDelayMs, [self, generation, groups = std::move(groups)]() mutable {
        if (self)
            self->applyCollections(generation, std::move(groups));
    });
}

void SpaceGroupTabsLogic::applyCollections(quint64 generation, std::vector<SpaceCollectionsEntity> groups) {
    // Checked again because a newer load or onClose may have come during the pause.
    if (generation != m_generation)
        return;
    state.tags.clear();
    state.tags << allGroup();
    for (SpaceCollectionsEntity& g : groups)
        state.tags << std::move(g);
    state.currentIndex = 0;
    state.tabController = 0;
    update();
}

void SpaceGroupTabsLogic::selectGroup(int index) {
    if (!state.tabController || index < 0 || index >= state.tags.size())
        return;
    // Set even if the chip is already highlighted: onPageScroll may have moved currentIndex alone,
    // and then the page index still has to catch up without another redraw.
    state.tabController = index;
    if (state.currentIndex == index)
        return;
    state.currentIndex = index;
    update();
}

void SpaceGroupTabsLogic::onPageScroll(double page) {
    if (!state.tabController || selection().isEdit.value() || !std::isfinite(page))
        return;
    // From tab 1, page 1.95 gives d 0.95 and moves the highlight to 2; page 0.85 gives d -0.15 and
    // moves it to 0. Comparing currentIndex with page stops a second step: once it is 2, page 1.96
    // no longer advances it.
    const double d = page - *state.tabController;
    int next = state.currentIndex;
    if (d > 0.9 && state.currentIndex < page)
        ++next;
    else if (d < -0.1 && state.currentIndex > page)
        --next;
    if (next == state.currentIndex || next < 0 || next >= state.tags.size())
        return;
    state.currentIndex = next;
    update({kGroupBarId});
}

std::optional<SpaceCollectionsEntity> SpaceGroupTabsLogic::currentGroup() const {
    // Reads tabController, not currentIndex, so a highlight that moves mid-swipe does not redirect
    // batch actions to another group.
    if (!state.tabController || *state.tabController < 0 || *state.tabController >= state.tags.size())
        return std::nullopt;
    return state.tags.at(*state.tabController);
}

SpaceGroupList* SpaceGroupTabsLogic::currentList() const {
    const auto group = currentGroup();
    return group ? listOf(group->id.value_or(0)) : nullptr;
}

void SpaceGroupTabsLogic::selectAll() {
    SpaceGroupList* list = currentList();
    if (!list)
        return;
    SpaceSelectionState& s = selection();
    if (s.isEdit.value()) {
        if (s.isAllSelect.value()) {
            s.selectIds.clear();
        } else {
            QList<qint64> ids;
            for (const auto& id : list->loadedIds())
                ids << id.value_or(0);
            s.selectIds = ids;
        }
        // Recomputes the flag from the new selection. After clearing, the usual id comparison
        // fails on the empty selection, so the next call selects everything again.
        list->checkIsAllSelect();
    }
    list->rebuildList();
}

void SpaceGroupTabsLogic::onRefreshFirstType() {
    if (SpaceGroupList* all = listOf(kAllGroupId))
        all->refreshList();
}

void SpaceGroupTabsLogic::clearSelection() {
    SpaceSelectionState& s = selection();
    s.selectIds.clear();
    s.isAllSelect = false;
}

std::optional<SpaceMoveRequest> SpaceGroupTabsLogic::selectionMoveRequest(bool asBottomSheet) const {
    const SpaceSelectionState& s = selection();
    if (s.selectIds.isEmpty())
        return std::nullopt;
    const auto group = currentGroup();
    if (!group)
        return std::nullopt; // the groups are reloading
    SpaceMoveRequest request;
    // Skips the pseudo group at index 0, which is not a real target for a move.
    request.tags = state.tags.mid(1);
    request.ids = s.selectIds;
    request.spaceEnum = spaceEnum();
    request.currentCollectionId = group->id.value_or(kAllGroupId);
    request.isFromDetail = false;
    request.asBottomSheet = asBottomSheet;
    return request;
}

void SpaceGroupTabsLogic::refreshAfterDelete() {
    const auto group = currentGroup();
    if (!group)
        return; // the groups are reloading
    // The first tab mixes items of all groups, so a delete there may touch any list. The
    // dereference is valid because currentGroup() returned a value.
    if (*state.tabController == 0) {
        for (const SpaceCollectionsEntity& g : std::as_const(state.tags))
            if (SpaceGroupList* list = listOf(g.id.value_or(0)))
                list->refreshList();
        return;
    }
    if (SpaceGroupList* list = listOf(group->id.value_or(0)))
        list->refreshList();
    onRefreshFirstType();
}
