#pragma once
// The group tabs of the template space: the work groups behind "全部", and the batch actions on
// the selected works of the group on screen. One TemplateListLogic per group is registered beside
// it under the group id in decimal.
#include "page/module/space/space_group/space_group_tabs_logic.h"
#include "page/module/space/space_home/space_deps.h"

#include <QPointer>

class SpaceTemplateHomeLogic;

using SpaceTemplateState = SpaceGroupTabState;

class SpaceTemplateLogic : public SpaceGroupTabsLogic {
    Q_OBJECT
public:
    explicit SpaceTemplateLogic(SpaceTemplateHomeLogic* homeLogic, QObject* parent = nullptr);
    // The one beside the home (in its scope), registered when first asked for; registering loads
    // the groups.
    static SpaceTemplateLogic* ensure(SpaceTemplateHomeLogic* home);

    QPointer<SpaceTemplateHomeLogic> homeLogic;

    SpaceEnum spaceEnum() const override { return SpaceEnum::space_template; }
    SpaceGroupList* listOf(qint64 groupId) const override;
    SpaceSelectionState& selection() const override;
    const std::shared_ptr<const SpaceActions>& deps() const { return m_deps; }

    void fileDelete() override;
    void fileMoveTo() override;
    // Works come from the editor's save, never from an upload here.
    void onUploadAssets() override {}

protected:
    QCoro::Task<std::vector<SpaceCollectionsEntity>> fetchCollections() override;
    void later(int ms, std::function<void()> fn) override;

private:
    QCoro::Task<void> deleteSelected(std::vector<qint64> ids, std::shared_ptr<const SpaceActions> deps);

    std::shared_ptr<const SpaceActions> m_deps;
    mutable SpaceSelectionState m_noSelection; // only while the home is gone
};
