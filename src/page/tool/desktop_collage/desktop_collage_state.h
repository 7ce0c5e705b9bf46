#pragma once
#include "page/tool/collage/logic/collage_view_model.h"
#include "page/tool/collage/model/index_path.h"

// The desktop collage page's view model.
struct DesktopCollageState : CollageViewModel {
    IndexPath indexPath{2, 0}; // the chosen layout's place in the table
    double viewScale = 1;      // template pixels per screen unit of the fitted canvas
};
