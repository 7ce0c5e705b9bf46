#pragma once
// The asset space's home: the kind tabs (images, videos, fonts), the byte quota and the batch-edit
// mode with its selection. Toolbar actions go to the controller of the kind tab current when they
// run; a kind's controller is registered by its tab page when that page is first built.
#include "common/base/logic.h"
#include "page/module/space/space_home/space_deps.h"
#include "page/module/space/space_home/space_home_state.h"
#include "page/tabbar/tabbar_home/desktop/home_desktop_body.h"

#include <memory>

class SpaceAssetTabLogic;

class SpaceHomeLogic : public Logic, public HomeDesktopBodyController {
    Q_OBJECT
public:
    explicit SpaceHomeLogic(SpaceActions deps = {}, QObject* parent = nullptr);
    ~SpaceHomeLogic() override;

    SpaceHomeState state;
    const std::shared_ptr<const SpaceActions>& deps() const { return m_deps; }

    // "1.50MB/1024.00MB": used and limit, "B" written after K, M and G.
    static QString quotaText(const SpaceStatsEntity& stats);

    void onInit() override;

    void getSpaceAssetsStats();
    void changeEditState();
    void changeAllSelect();
    void deleteFiles();
    void moveFilesTo();
    void onUploadAssets();
    void toGroupManage();
    // The phone edit sheet: "批量编辑" and "分组管理" for the kind on screen.
    void openEditOrderDialog();
    void inputShareCode();
    // Leaves edit mode, reloads the quota and the groups of every kind tab built so far.
    void onRefreshGroup() override;
    // The kind tab bar; ignored in edit mode (the selection belongs to one tab).
    void setTabIndex(int index);

    // The controller of the kind tab at index (0 images, 1 videos, else fonts); null until its
    // page was built.
    SpaceAssetTabLogic* tabLogic(int index) const;
    SpaceAssetTabLogic* currentTabLogic() const { return tabLogic(state.tabController.value()); }

private:
    QCoro::Task<void> loadStats(std::shared_ptr<const SpaceActions> deps);

    std::shared_ptr<const SpaceActions> m_deps;
};
