#pragma once
#include "page/tool/collage/logic/collage_view_model.h"

// The phone collage page's view model.
struct CollageState : CollageViewModel {
    double viewScale = 1; // template pixels per screen unit of the canvas, set by the page
};
