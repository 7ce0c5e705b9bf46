#pragma once
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/catalogue_desktop_page.h"
#include "page/tabbar/tabbar_home/desktop/poster_desktop/poster_desktop_logic.h"

// The body of the menu entry of this catalogue; its controller is made on first use.
class PosterDesktopPage : public CatalogueDesktopPage {
    Q_OBJECT
public:
    explicit PosterDesktopPage(QWidget* parent = nullptr)
        : CatalogueDesktopPage(&findOrPutCatalogueLogic<PosterDesktopLogic>(), parent) {}

    PosterDesktopLogic* logic() const { return static_cast<PosterDesktopLogic*>(catalogueLogic()); }
};
