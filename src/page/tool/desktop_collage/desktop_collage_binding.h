#pragma once
#include "page/tool/desktop_collage/desktop_collage_logic.h"
#include "widget/dialog/vuvorozo/color_select_desktop_state.h"

// Registers the desktop collage page's controller in the route's scope, under the common base
// type CollageController, which the collage views look up.
struct DesktopCollageBinding {
    static void dependencies();
    // The window's dialogs and the canvas's renderer.
    static DesktopCollageActions windowDeps();
    // What the desktop page hands to the colour chooser: its solid colour (white when unset) and
    // its gradient, every colour fully opaque.
    static ColorSelectOptions colorOptions(std::optional<QString> color,
                                           std::optional<std::vector<QString>> gradient);
};
