#include "page/module/space/space_list/space_asset_list_desktop_view.h"

#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_list/space_asset_cards.h"
#include "page/module/space/space_list/space_asset_tabs.h"
#include "res/screen_util.h"
#include "widget/refresh/ui_list_builders.h"

#include <QStackedLayout>

namespace {
using View = UiRefreshPagingView<AssetsEntity, SpaceAssetListLogic>;

template <class L>
SpaceAssetListLogic* listFor(const SpaceCollectionsEntity& collection, SpaceAssetTabLogic* tab) {
    const QString tag = QString::number(collection.id.value_or(0));
    if (L* found = Get::findIn<L>(tab->scope(), tag))
        return found;
    Get::Enter in(tab->scope());
    return &Get::put<L>(std::make_unique<L>(collection, tab), tag, tab->scope());
}
} // namespace

SpaceAssetListDesktopView::SpaceAssetListDesktopView(const SpaceCollectionsEntity& collection,
                                                     SpaceAssetTabLogic* tab, QWidget* parent, bool phone)
    : QWidget(parent) {
    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!tab)
        return;
    const SpaceEnum kind = tab->spaceEnum();
    switch (kind) {
    case SpaceEnum::space_asset_video:
        m_list = listFor<VideoListLogic>(collection, tab);
        break;
    case SpaceEnum::space_asset_font:
        m_list = listFor<FontListLogic>(collection, tab);
        break;
    default:
        m_list = listFor<ImageListLogic>(collection, tab);
        break;
    }
    setObjectName(QStringLiteral("list%1").arg(collection.id.value_or(0)));

    View::Config cfg;
    cfg.kind = View::Kind::grid;
    QPointer<SpaceAssetListLogic> list(m_list);
    if (phone && kind == SpaceEnum::space_asset_font) {
        cfg.kind = View::Kind::list;
        cfg.padding = QMarginsF(W(14), W(10), W(14), W(10));
        cfg.background = QColor(0xF5, 0xF6, 0xF8);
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
        cfg.crossAxisCount = 3;
        cfg.crossAxisSpacing = W(10);
        cfg.mainAxisSpacing = W(10);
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
    cfg.onItemClick = [list](const AssetsEntity& a, int) {
        if (list)
            list->tapItem(a);
    };
    auto* view = new View(m_list.data(), std::move(cfg));
    view->setObjectName(QStringLiteral("spaceGrid"));
    m_view = view;
    layout->addWidget(view);

    // a list kept across pages keeps its items; marks and veils follow the selection by repainting
    connect(m_list.data(), &Logic::updated, this, [this](const QStringList& ids) {
        if (m_list && (ids.isEmpty() || ids.contains(m_list->pagingState().refreshId)))
            repaintItems();
    });
    if (SpaceHomeLogic* home = tab->homeLogic)
        home->state.isEdit.listen(this, [this] { repaintItems(); });
}

UiLazyItemsView* SpaceAssetListDesktopView::itemsView() const {
    auto* view = static_cast<View*>(m_view.data());
    return view ? view->itemsView() : nullptr;
}

void SpaceAssetListDesktopView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_list)
        m_list->markReady(); // the first page loads once the list is on screen
}

void SpaceAssetListDesktopView::repaintItems() {
    UiLazyItemsView* view = itemsView();
    if (!view)
        return;
    // only the cards whose mark or veil changed: a new page changes none
    for (int i : view->liveIndexes()) {
        QWidget* w = view->itemWidget(i);
        if (auto* media = qobject_cast<SpaceMediaCard*>(w))
            media->refreshMarks();
        else if (auto* font = qobject_cast<SpaceFontCard*>(w))
            font->refreshMarks();
        else if (w)
            w->update();
    }
}
