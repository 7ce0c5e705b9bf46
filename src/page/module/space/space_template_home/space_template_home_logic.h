#pragma once
// The template space's home (the saved works): the work quota, the batch-edit mode and its
// selection. Every list action goes to the one SpaceTemplateLogic, which the template page
// registers beside this controller when it is first built.
#include "page/module/space/space_home/space_home_base.h"
#include "page/module/space/space_template_home/space_template_home_state.h"

class SpaceTemplateLogic;

class SpaceTemplateHomeLogic : public SpaceHomeBase {
    Q_OBJECT
public:
    explicit SpaceTemplateHomeLogic(SpaceActions deps = {}, QObject* parent = nullptr);
    ~SpaceTemplateHomeLogic() override;

    SpaceTemplateHomeState state;

    // "12/100个": the works and the allowed works, 0 for an absent figure.
    static QString quotaText(const SpaceTemplateStatsEntity& stats);

    void getSpaceTemplatesStats();
    // Leaves edit mode, reloads the quota and, once the template page was built, the groups.
    void onRefreshGroup() override;

    // Null until the template page was first built.
    SpaceTemplateLogic* templateLogic() const;

protected:
    SpaceSelectionState& selection() override { return state; }
    SpaceEnum spaceEnum() const override { return state.getSpaceEnum(); }
    SpaceGroupTabsLogic* currentGroupTabs() const override;
    void loadQuota() override { getSpaceTemplatesStats(); }

private:
    QCoro::Task<void> loadStats(std::shared_ptr<const SpaceActions> deps);
};
