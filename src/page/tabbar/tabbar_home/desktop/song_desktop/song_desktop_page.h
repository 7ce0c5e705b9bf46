#pragma once
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/catalogue_desktop_page.h"
#include "page/tabbar/tabbar_home/desktop/song_desktop/song_desktop_logic.h"

// The body of the menu entry of this catalogue; its controller is made on first use.
class SongDesktopPage : public CatalogueDesktopPage {
    Q_OBJECT
public:
    explicit SongDesktopPage(QWidget* parent = nullptr)
        : CatalogueDesktopPage(&findOrPutCatalogueLogic<SongDesktopLogic>(), parent) {}

    SongDesktopLogic* logic() const { return static_cast<SongDesktopLogic*>(catalogueLogic()); }
};
