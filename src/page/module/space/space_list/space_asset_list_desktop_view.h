#pragma once
// The desktop list of one group of images, videos or fonts: registers the group's list controller
// beside the kind's tab controller under the group id (or reuses the one there) and shows it as a
// refreshable grid: images a 5-column waterfall, videos 5 square columns, fonts 3 columns.
#include "model/space/space_collections_entity.h"
#include "page/module/space/space_group/space_group_grid_view.h"
#include "page/module/space/space_list/space_asset_list_logic.h"

#include <QPointer>

class SpaceAssetTabLogic;

class SpaceAssetListDesktopView : public SpaceGroupGridView {
    Q_OBJECT
public:
    SpaceAssetListDesktopView(const SpaceCollectionsEntity& collection, SpaceAssetTabLogic* tabLogic,
                              QWidget* parent = nullptr, bool phone = false);

    SpaceAssetListLogic* listLogic() const { return m_list; }

protected:
    void repaintCell(QWidget* cell) override;

private:
    QPointer<SpaceAssetListLogic> m_list;
};

// The kinds' names for the same view.
using ImageListDesktopView = SpaceAssetListDesktopView;
using VideoListDesktopView = SpaceAssetListDesktopView;
using FontListDesktopView = SpaceAssetListDesktopView;

// The phone list of one group: images a 3-column waterfall, videos 3 square columns (spacing 10,
// 14 in from the sides, 10 above and below), fonts one column of 75-high cards 10 apart.
class SpaceAssetListView : public SpaceAssetListDesktopView {
    Q_OBJECT
public:
    SpaceAssetListView(const SpaceCollectionsEntity& collection, SpaceAssetTabLogic* tabLogic,
                       QWidget* parent = nullptr)
        : SpaceAssetListDesktopView(collection, tabLogic, parent, true) {}
};
using ImageListView = SpaceAssetListView;
using VideoListView = SpaceAssetListView;
using FontListView = SpaceAssetListView;
