#pragma once

// Registers the desktop collage page's controller in the route's scope, under the common base
// type CollageController, which the collage views look up.
struct DesktopCollageBinding {
    static void dependencies();
};
