#pragma once
// The template space's home (the saved works): the work quota, the batch-edit mode and its
// selection. Every list action goes to the one SpaceTemplateLogic, which the template page
// registers beside this controller when it is first built.
#include "common/base/logic.h"
#include "page/module/space/space_home/space_deps.h"
#include "page/module/space/space_template_home/space_template_home_state.h"
#include "page/tabbar/tabbar_home/desktop/home_desktop_body.h"

#include <memory>

class SpaceTemplateLogic;

class SpaceTemplateHomeLogic : public Logic, public HomeDesktopBodyController {
    Q_OBJECT
public:
    explicit SpaceTemplateHomeLogic(SpaceActions deps = {}, QObject* parent = nullptr);
    ~SpaceTemplateHomeLogic() override;

    SpaceTemplateHomeState state;
    const std::shared_ptr<const SpaceActions>& deps() const { return m_deps; }

    // "12/100个": the works and the allowed works, 0 for an absent figure.
    static QString quotaText(const SpaceTemplateStatsEntity& stats);

    void onInit() override;

    void getSpaceTemplatesStats();
    void changeEditState();
    void changeAllSelect();
    void deleteFiles();
    void moveFilesTo();
    void toGroupManage();
    // The phone edit sheet: "批量编辑" and "分组管理" for the kind on screen.
    void openEditOrderDialog();
    void inputShareCode();
    // Leaves edit mode, reloads the quota and, once the template page was built, the groups.
    void onRefreshGroup() override;

    // Null until the template page was first built.
    SpaceTemplateLogic* templateLogic() const;

private:
    QCoro::Task<void> loadStats(std::shared_ptr<const SpaceActions> deps);

    std::shared_ptr<const SpaceActions> m_deps;
};
