#pragma once
// The kind tabs of the asset space: images, videos and fonts differ only in their kind, their list
// controller type and how the move dialog shows.
#include "page/module/space/space_group/space_group_tabs_logic.h"
#include "page/module/space/space_home/space_deps.h"
#include "page/module/space/space_upload/space_upload_flow.h"

#include <QPointer>

class SpaceHomeLogic;

using SpaceImageState = SpaceGroupTabState;
using SpaceVideoState = SpaceGroupTabState;
using SpaceFontState = SpaceGroupTabState;

class SpaceAssetTabLogic : public SpaceGroupTabsLogic {
    Q_OBJECT
public:
    SpaceAssetTabLogic(SpaceHomeLogic* homeLogic, SpaceEnum kind, QObject* parent = nullptr);

    // The kind's tab controller as seen from `from`; null for audio, works, or a tab never built.
    static SpaceAssetTabLogic* tabOf(const Logic& from, SpaceEnum kind);
    // The kind's tab controller beside the home (in its scope), registered when first asked for;
    // registering loads the groups. Images for any kind but videos and fonts.
    static SpaceAssetTabLogic* ensure(SpaceHomeLogic* home, SpaceEnum kind);

    QPointer<SpaceHomeLogic> homeLogic;

    SpaceEnum spaceEnum() const override { return m_kind; }
    SpaceSelectionState& selection() const override;
    const std::shared_ptr<const SpaceActions>& deps() const { return m_deps; }

    void fileDelete() override;
    void fileMoveTo() override;
    // The kind's upload into the current group, against the quota the home loaded last (none
    // loaded yet: refused).
    void onUploadAssets() override;

    // The images tab's counters.
    SpaceUploadCounters counters;

protected:
    QCoro::Task<std::vector<SpaceCollectionsEntity>> fetchCollections() override;
    void later(int ms, std::function<void()> fn) override;

private:
    SpaceUploadFlow::Hooks uploadHooks();
    QCoro::Task<void> deleteSelected(std::vector<qint64> ids, std::shared_ptr<const SpaceActions> deps);

    SpaceEnum m_kind;
    std::shared_ptr<const SpaceActions> m_deps;
    mutable SpaceSelectionState m_noSelection; // only while the home is gone
};

class SpaceImageLogic : public SpaceAssetTabLogic {
public:
    explicit SpaceImageLogic(SpaceHomeLogic* homeLogic)
        : SpaceAssetTabLogic(homeLogic, SpaceEnum::space_asset_image) {}
    SpaceGroupList* listOf(qint64 groupId) const override;
};

class SpaceVideoLogic : public SpaceAssetTabLogic {
public:
    explicit SpaceVideoLogic(SpaceHomeLogic* homeLogic)
        : SpaceAssetTabLogic(homeLogic, SpaceEnum::space_asset_video) {}
    SpaceGroupList* listOf(qint64 groupId) const override;
};

class SpaceFontLogic : public SpaceAssetTabLogic {
public:
    explicit SpaceFontLogic(SpaceHomeLogic* homeLogic)
        : SpaceAssetTabLogic(homeLogic, SpaceEnum::space_asset_font) {}
    SpaceGroupList* listOf(qint64 groupId) const override;
};
