#pragma once
#include "model/collage/index_path.h"
#include "page/tool/collage/logic/collage_view_model.h"
#include <optional>

// The desktop collage page's view model.
struct DesktopCollageState : CollageViewModel {
    IndexPath indexPath{2, 0};            // the chosen layout's place in the table
    int tabIndex = 0;                     // left bar: 0 "模版", 1 "边框"
    std::optional<int> cropStartRotation; // the selected cell's rotation when crop mode began
    double viewScale = 1;                 // template pixels per screen unit of the fitted canvas
};
