#pragma once
#include "page/tabbar/tabbar_home/desktop/card_desktop/card_desktop_logic.h"
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/catalogue_desktop_page.h"

// The body of the menu entry of this catalogue; its controller is made on first use.
class CardDesktopPage : public CatalogueDesktopPage {
    Q_OBJECT
public:
    explicit CardDesktopPage(QWidget* parent = nullptr)
        : CatalogueDesktopPage(&findOrPutCatalogueLogic<CardDesktopLogic>(), parent) {}

    CardDesktopLogic* logic() const { return static_cast<CardDesktopLogic*>(catalogueLogic()); }
};
