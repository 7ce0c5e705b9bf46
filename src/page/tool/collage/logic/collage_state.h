/*
 * Extends the shared collage view model with a canvas scale and three ready-made menus, each entry
 * pairing a BottomMenu value with its label and icon path. The menus are plain members with
 * default initialisers, so each CollageState starts with its own copies.
 */
#pragma once
#include "model/vuvorozo/menu_entity.h"
#include "page/tool/collage/logic/collage_view_model.h"

#include <vector>

// The phone collage page's view model.
struct CollageState : CollageViewModel {
    // Stays 1 until it is set. A template 750 wide shown 375 units wide gives 2, so a 10 unit drag
    // on the screen covers 20 template pixels.
    double viewScale = 1; // template pixels per screen unit of the canvas, set by the page

    // The bottom bar's menus by menuIndex: 0 home, 1 picture, 2 background.
    std::vector<MenuEntity> homeMenu{
        MenuEntity(BottomMenu::template_, QStringLiteral("模版"),
                   QStringLiteral("assets/images/svg/tool/desktop_collage_menu_template.svg")),
        MenuEntity(BottomMenu::border, QStringLiteral("边框"),
                   QStringLiteral("assets/images/svg/collage/menu_border.svg")),
        MenuEntity(BottomMenu::background, QStringLiteral("背景"),
                   QStringLiteral("assets/images/svg/collage/menu_background.svg")),
    };
    // Belongs to menuIndex 1; the vector's order is the entries' order.
    std::vector<MenuEntity> imageMenu{
        MenuEntity(BottomMenu::replace, QStringLiteral("替换"),
                   QStringLiteral("assets/images/svg/card/icon_image_replace.svg")),
        MenuEntity(BottomMenu::crop, QStringLiteral("裁剪"),
                   QStringLiteral("assets/images/svg/card/desktop/icon_crop.svg")),
        MenuEntity(BottomMenu::transparency, QStringLiteral("透明度"),
                   QStringLiteral("assets/images/svg/card/icon_transparency.svg")),
    };
    // Belongs to menuIndex 2.
    std::vector<MenuEntity> backgroundMenu{
        MenuEntity(BottomMenu::image, QStringLiteral("背景图"),
                   QStringLiteral("assets/images/svg/card/icon_add_image.svg")),
        MenuEntity(BottomMenu::color, QStringLiteral("背景色"),
                   QStringLiteral("assets/images/svg/card/icon_color.svg")),
    };
};
