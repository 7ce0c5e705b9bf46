/*
 * Shows one group's assets by picking the list controller for the tab's kind, filling in a grid
 * configuration for that kind and form, and handing both to the base view. The item builders
 * create the cards and give them the controller, from which they read their marks. Afterwards the
 * view follows the selection and edit state, and repaintCell passes each change on to the cards.
 */
#include "page/module/space/space_list/space_asset_list_desktop_view.h"

#include "page/module/space/space_group/space_group_grid.h"
#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_list/space_asset_cards.h"
#include "page/module/space/space_list/space_asset_tabs.h"
#include "res/screen_util.h"

namespace {
using View = UiRefreshPagingView<AssetsEntity, SpaceAssetListLogic>;
} // namespace

SpaceAssetListDesktopView::SpaceAssetListDesktopView(const SpaceCollectionsEntity& collection,
                                                     SpaceAssetTabLogic* tab, QWidget* parent, bool phone)
    : SpaceGroupGridView(parent) {
    // Without a tab there is no kind and no controller, so the view stays empty and listLogic()
    // returns null.
    if (!tab)
        return;
    const SpaceEnum kind = tab->spaceEnum();
    switch (kind) {
    case SpaceEnum::space_asset_video:
        // The concrete class matters: SpaceAssetListLogic::listOf looks a list up by its class
        // together with the group id.
        m_list = spaceGroupListFor<VideoListLogic>(collection, tab);
        break;
    case SpaceEnum::space_asset_font:
        m_list = spaceGroupListFor<FontListLogic>(collection, tab);
        break;
    // Kinds other than video and font use the image list.
    default:
        m_list = spaceGroupListFor<ImageListLogic>(collection, tab);
        break;
    }
    setObjectName(QStringLiteral("list%1").arg(collection.id.value_or(0)));

    View::Config cfg;
    cfg.kind = View::Kind::grid;
    // The builders run after this constructor has returned, so they capture a weak pointer that
    // turns null if the controller goes away.
    QPointer<SpaceAssetListLogic> list(m_list);
    if (phone && kind == SpaceEnum::space_asset_font) {
        cfg.kind = View::Kind::list;
        cfg.padding = QMarginsF(W(14), W(10), W(14), W(10));
        cfg.background = QColor(0xF5, 0xF6, 0xF8);
        // The separator supplies the 10 between cards, since this form sets no grid spacing.
        cfg.separatorBuilder = [](const AssetsEntity&, int) -> QWidget* {
            auto* gap = new QWidget;
            gap->setFixedHeight(Wi(10));
            return gap;
        };
        cfg.itemBuilder = [list](const AssetsEntity& a, int) -> QWidget* {
            return new SpaceFontCard(a, list, nullptr, true);
        };
    } else if (phone) {
        const bool video = kind == SpaceEnum::space_asset_video;
        // The phone measures fill a width of 375 at scale 1: three columns of 109, two gaps of 10
        // and two margins of 14.
        cfg.crossAxisCount = 3;
        cfg.crossAxisSpacing = W(10);
        cfg.mainAxisSpacing = W(10);
        // Images vary in height and so need the waterfall; videos use square cells.
        cfg.isWaterfall = !video;
        cfg.childAspectRatio = 1;
        cfg.padding = QMarginsF(W(14), W(10), W(14), W(10));
        cfg.background = Qt::white;
        cfg.itemBuilder = [list, video](const AssetsEntity& a, int) -> QWidget* {
            return new SpaceMediaCard(a, video, list, nullptr, true);
        };
    } else if (kind == SpaceEnum::space_asset_font) {
        cfg.crossAxisCount = 3;
        cfg.crossAxisSpacing = W(11);
        cfg.mainAxisSpacing = W(11);
        // Cells keep the proportions 334 to 79. Three of them with two gaps of 11 and margins of
        // 20 take 1064 at scale 1.
        cfg.childAspectRatio = 334.0 / 79.0;
        cfg.padding = QMarginsF(W(20), W(16), W(20), W(16));
        cfg.background = QColor(0xF5, 0xF6, 0xF8);
        cfg.itemBuilder = [list](const AssetsEntity& a, int) -> QWidget* {
            return new SpaceFontCard(a, list);
        };
    } else {
        const bool video = kind == SpaceEnum::space_asset_video;
        cfg.crossAxisCount = 5;
        cfg.crossAxisSpacing = W(22);
        cfg.mainAxisSpacing = W(22);
        cfg.isWaterfall = !video;
        cfg.childAspectRatio = 1;
        cfg.padding = QMarginsF(W(20), W(16), W(20), W(16));
        cfg.background = Qt::white;
        cfg.itemBuilder = [list, video](const AssetsEntity& a, int) -> QWidget* {
            return new SpaceMediaCard(a, video, list);
        };
    }
    showGrid<AssetsEntity>(m_list.data(), std::move(cfg), QStringLiteral("spaceGrid"));
    SpaceHomeLogic* home = tab->homeLogic;
    // This comes after the controller is in place, since it reads the refresh id from it. Without
    // a home there is no edit flag to follow and null is passed.
    followSelection(m_list->pagingState().refreshId, home ? &home->state.isEdit : nullptr);
}

// The cards compare their marks with the ones last drawn and skip needless repaints; other widgets
// are repainted regardless.
void SpaceAssetListDesktopView::repaintCell(QWidget* w) {
    if (auto* media = qobject_cast<SpaceMediaCard*>(w))
        media->refreshMarks();
    else if (auto* font = qobject_cast<SpaceFontCard*>(w))
        font->refreshMarks();
    else
        w->update();
}
