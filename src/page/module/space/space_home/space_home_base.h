#pragma once
// What the asset space's home and the template space's home share: the deps, the batch-edit mode
// with its selection, and the toolbar actions, which go to the group tabs on screen when they run.
#include "common/base/logic.h"
#include "page/module/space/space_home/space_deps.h"
#include "page/module/space/space_home/space_home_state.h"
#include "page/tabbar/tabbar_home/desktop/home_desktop_body.h"

#include <memory>

class SpaceGroupTabsLogic;

class SpaceHomeBase : public Logic, public HomeDesktopBodyController {
    Q_OBJECT
public:
    ~SpaceHomeBase() override;

    const std::shared_ptr<const SpaceActions>& deps() const { return m_deps; }

    void onInit() override;

    void changeEditState();
    void changeAllSelect();
    void deleteFiles();
    void moveFilesTo();
    void toGroupManage();
    // The phone edit sheet: "批量编辑" and "分组管理" for the kind on screen.
    void openEditOrderDialog();
    void inputShareCode();

protected:
    SpaceHomeBase(SpaceActions deps, QObject* parent);

    virtual SpaceSelectionState& selection() = 0;
    // The kind on screen.
    virtual SpaceEnum spaceEnum() const = 0;
    // The group tabs on screen; null until their page was built.
    virtual SpaceGroupTabsLogic* currentGroupTabs() const = 0;
    // Loads the quota the header shows.
    virtual void loadQuota() = 0;

    // Leaves edit mode with an empty selection; says whether it was on.
    bool leaveEdit();

    std::shared_ptr<const SpaceActions> m_deps;
};
