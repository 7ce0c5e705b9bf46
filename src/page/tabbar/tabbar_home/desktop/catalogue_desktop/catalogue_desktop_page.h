#pragma once
// The body of a catalogue menu entry: the filter bar (label row, sort, favourites, colour, format,
// style) over a five-column staggered grid of template thumbnails. The three catalogue pages differ
// only in their controller and in the label row, which the song-list page lacks.
#include "common/base/page.h"
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/catalogue_desktop_logic.h"
#include "widget/ui_thumbnail_item.h"

#include <QPointer>

// One grid item: the template's thumbnail in a thin outline, as high as its ratio asks.
class CatalogueTemplateItem : public UiThumbnailItem {
    Q_OBJECT
public:
    static constexpr double kColumnWidth = 187; // design units

    explicit CatalogueTemplateItem(const TemplateEntity& item, QWidget* parent = nullptr);
};

class CatalogueDesktopPage : public Page {
    Q_OBJECT
public:
    explicit CatalogueDesktopPage(CatalogueDesktopLogic* logic, QWidget* parent = nullptr);

    CatalogueDesktopLogic* catalogueLogic() const { return m_logic; }
    // The filter bar's buttons by popover index (0 sort .. 3 style) and the favourites switch.
    QWidget* filterButton(int index) const;
    QWidget* favoriteButton() const { return m_favorite; }
    QWidget* grid() const { return m_grid; }

protected:
    void build() override;

private:
    void buildFilter(QWidget* host);
    QWidget* buildLabelRow(QWidget* parent);
    QWidget* buildTagButton(QWidget* parent, int index);

    QPointer<CatalogueDesktopLogic> m_logic;
    QPointer<QWidget> m_grid;
    QPointer<QWidget> m_buttons[4];
    QPointer<QWidget> m_favorite;
};

// deps with every empty member set to the window's own: the overlay kit (popovers below their
// buttons). The template detail has no window side yet.
CatalogueDesktopActions catalogueWindowDeps(CatalogueDesktopActions deps = {});

// The controller of a catalogue page: the one registered, else a new one registered now.
template <class L> L& findOrPutCatalogueLogic() {
    if (L* l = Get::find<L>())
        return *l;
    return Get::put<L>(std::make_unique<L>(catalogueWindowDeps()));
}
