#pragma once
// A kind tab of the desktop asset space: the group chips (hidden in edit mode and while the groups
// load) over one list per group, of which only the current one is built. The video tab adds the
// 60-second notice above the chips. The kind's tab controller is registered beside the home's on
// the first build and kept for the whole run.
#include "common/base/page.h"
#include "model/space/enum/space_enum.h"

#include <QPointer>

class SpaceGroupPager;
class SpaceHomeLogic;
class SpaceAssetTabLogic;
class SpaceAssetListDesktopView;
class SpaceGroupBar;

class SpaceAssetTabDesktopPage : public Page {
    Q_OBJECT
public:
    SpaceAssetTabDesktopPage(SpaceHomeLogic* homeLogic, SpaceEnum kind, QWidget* parent = nullptr);

    SpaceAssetTabLogic* tabLogic() const;
    SpaceGroupBar* groupBar() const;
    QWidget* notice() const { return m_notice; }
    // The list of the group, once its page was shown.
    SpaceAssetListDesktopView* listView(qint64 groupId) const;
    // The list on screen; null while the groups load.
    SpaceAssetListDesktopView* currentListView() const;

protected:
    void build() override;

private:
    QPointer<SpaceHomeLogic> m_home;
    SpaceEnum m_kind;
    QPointer<SpaceAssetTabLogic> m_tab;
    QPointer<SpaceGroupBar> m_bar;
    QPointer<QWidget> m_notice;
    QPointer<SpaceGroupPager> m_pager;
};

class SpaceImageDesktopPage : public SpaceAssetTabDesktopPage {
public:
    explicit SpaceImageDesktopPage(SpaceHomeLogic* homeLogic, QWidget* parent = nullptr)
        : SpaceAssetTabDesktopPage(homeLogic, SpaceEnum::space_asset_image, parent) {}
};
class SpaceVideoDesktopPage : public SpaceAssetTabDesktopPage {
public:
    explicit SpaceVideoDesktopPage(SpaceHomeLogic* homeLogic, QWidget* parent = nullptr)
        : SpaceAssetTabDesktopPage(homeLogic, SpaceEnum::space_asset_video, parent) {}
};
class SpaceFontDesktopPage : public SpaceAssetTabDesktopPage {
public:
    explicit SpaceFontDesktopPage(SpaceHomeLogic* homeLogic, QWidget* parent = nullptr)
        : SpaceAssetTabDesktopPage(homeLogic, SpaceEnum::space_asset_font, parent) {}
};
