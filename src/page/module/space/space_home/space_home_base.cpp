/*
 * Keeps the batch-edit switch of a space home and hands its toolbar actions to the group tabs that
 * are current when the action runs. Subclasses supply the selection, the kind, the tabs and the
 * quota loading; while there are no tabs yet, selecting, deleting and moving do nothing.
 */
#include "page/module/space/space_home/space_home_base.h"

#include "page/module/space/space_group/space_group_tabs_logic.h"
#include "page/module/space/space_share/space_share_input.h"

#include <QPointer>

SpaceHomeBase::SpaceHomeBase(SpaceActions deps, QObject* parent)
    : Logic(parent)
    , m_deps(SpaceActions::withDefaults(std::move(deps))) {}

SpaceHomeBase::~SpaceHomeBase() = default;

void SpaceHomeBase::onInit() {
    Logic::onInit();
    loadQuota();
}

// Changes the state only; unlike changeEditState() it neither updates the tabs nor rebuilds the
// list.
bool SpaceHomeBase::leaveEdit() {
    SpaceSelectionState& s = selection();
    const bool wasEdit = s.isEdit.value();
    s.isEdit = false;
    s.selectIds.clear();
    s.isAllSelect = false;
    return wasEdit;
}

// The selection is emptied in both directions. The state is set before the tab and its list are
// refreshed, so that they read the new mode.
void SpaceHomeBase::changeEditState() {
    SpaceSelectionState& s = selection();
    s.isEdit = !s.isEdit.value();
    s.selectIds.clear();
    s.isAllSelect = false;
    if (SpaceGroupTabsLogic* tab = currentGroupTabs()) {
        tab->update();
        if (SpaceGroupList* list = tab->currentList())
            list->rebuildList();
    }
}

void SpaceHomeBase::changeAllSelect() {
    if (SpaceGroupTabsLogic* tab = currentGroupTabs())
        tab->selectAll();
}

void SpaceHomeBase::deleteFiles() {
    if (SpaceGroupTabsLogic* tab = currentGroupTabs())
        tab->fileDelete();
}

void SpaceHomeBase::moveFilesTo() {
    if (SpaceGroupTabsLogic* tab = currentGroupTabs())
        tab->fileMoveTo();
}

void SpaceHomeBase::toGroupManage() {
    m_deps->openGroupManage(spaceEnum());
}

void SpaceHomeBase::openEditOrderDialog() {
    QPointer<SpaceHomeBase> self(this);
    SpaceEditOrder home;
    home.changeEditState = [self] {
        if (self)
            self->changeEditState();
    };
    // Asked on each call, so a tab change is followed; once the home is gone the answer is the
    // image kind.
    home.spaceEnum = [self] { return self ? self->spaceEnum() : SpaceEnum::space_asset_image; };
    m_deps->openEditOrderDialog(std::move(home));
}

void SpaceHomeBase::inputShareCode() {
    QPointer<QObject> self(this);
    SpaceShareInput::inputShareCode(m_deps, this, [this, self] {
        if (self)
            loadQuota();
    });
}
