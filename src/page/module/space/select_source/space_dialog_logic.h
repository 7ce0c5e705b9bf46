#pragma once
// The picker's group tabs of the user's space pictures or videos: "全部" and the user's groups,
// one list controller per group registered under the group id, and the upload from inside the
// picker (the quota asked for anew; afterwards the groups and the "全部" list reload).
#include "page/module/space/select_source/select_source_actions.h"
#include "page/module/space/space_group/space_group_tabs_logic.h"
#include "page/module/space/space_upload/space_upload_flow.h"

#include <memory>

class SourceListDialogLogic;

class SpaceDialogTabsLogic : public SpaceGroupTabsLogic {
    Q_OBJECT
public:
    SpaceDialogTabsLogic(SpaceEnum kind, std::shared_ptr<const SelectSourceActions> deps,
                         QObject* parent = nullptr);

    // The upload counters (pictures only).
    SpaceUploadCounters counters;

    const std::shared_ptr<const SelectSourceActions>& deps() const { return m_deps; }
    SpaceEnum spaceEnum() const override { return m_kind; }
    SpaceGroupList* listOf(qint64 groupId) const override;
    SourceListDialogLogic* dialogListOf(qint64 groupId) const;
    SpaceSelectionState& selection() const override { return m_noSelection; }

    void fileDelete() override {}
    void fileMoveTo() override {}
    void onUploadAssets() override;

protected:
    QCoro::Task<std::vector<SpaceCollectionsEntity>> fetchCollections() override;
    void later(int ms, std::function<void()> fn) override;

private:
    QCoro::Task<void> upload(std::shared_ptr<const SelectSourceActions> deps);
    SpaceUploadFlow::Hooks uploadHooks();

    SpaceEnum m_kind;
    std::shared_ptr<const SelectSourceActions> m_deps;
    mutable SpaceSelectionState m_noSelection; // the picker has no edit mode
};

class SpaceImageDialogLogic : public SpaceDialogTabsLogic {
    Q_OBJECT
public:
    explicit SpaceImageDialogLogic(std::shared_ptr<const SelectSourceActions> deps, QObject* parent = nullptr)
        : SpaceDialogTabsLogic(SpaceEnum::space_asset_image, std::move(deps), parent) {}
};

class SpaceVideoDialogLogic : public SpaceDialogTabsLogic {
    Q_OBJECT
public:
    explicit SpaceVideoDialogLogic(std::shared_ptr<const SelectSourceActions> deps, QObject* parent = nullptr)
        : SpaceDialogTabsLogic(SpaceEnum::space_asset_video, std::move(deps), parent) {}
};

using SpaceImageDialogState = SpaceGroupTabState;
using SpaceVideoDialogState = SpaceGroupTabState;
