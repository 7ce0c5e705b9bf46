#pragma once
// The asset space's home: the kind tabs (images, videos, fonts), the byte quota and the batch-edit
// mode with its selection. Toolbar actions go to the controller of the kind tab current when they
// run; a kind's controller is registered by its tab page when that page is first built.
#include "page/module/space/space_home/space_home_base.h"

class SpaceAssetTabLogic;

class SpaceHomeLogic : public SpaceHomeBase {
    Q_OBJECT
public:
    explicit SpaceHomeLogic(SpaceActions deps = {}, QObject* parent = nullptr);
    ~SpaceHomeLogic() override;

    SpaceHomeState state;

    // "1.50MB/1024.00MB": used and limit, "B" written after K, M and G.
    static QString quotaText(const SpaceStatsEntity& stats);

    void getSpaceAssetsStats();
    void onUploadAssets();
    // Leaves edit mode, reloads the quota and the groups of every kind tab built so far.
    void onRefreshGroup() override;
    // The kind tab bar; ignored in edit mode (the selection belongs to one tab).
    void setTabIndex(int index);

    // The controller of the kind tab at index (0 images, 1 videos, else fonts); null until its
    // page was built.
    SpaceAssetTabLogic* tabLogic(int index) const;
    SpaceAssetTabLogic* currentTabLogic() const { return tabLogic(state.tabController.value()); }

protected:
    SpaceSelectionState& selection() override { return state; }
    SpaceEnum spaceEnum() const override { return state.getSpaceEnum(); }
    SpaceGroupTabsLogic* currentGroupTabs() const override;
    void loadQuota() override { getSpaceAssetsStats(); }

private:
    QCoro::Task<void> loadStats(std::shared_ptr<const SpaceActions> deps);
};
