#pragma once
#include "page/tool/collage/logic/collage_view_model.h"
#include "page/tool/collage/model/index_path.h"
#include "widget/dialog/common/saver_progress_logic.h"

#include <QPointer>
#include <optional>

// The desktop collage page's view model.
struct DesktopCollageState : CollageViewModel {
    IndexPath indexPath{2, 0}; // the chosen layout's place in the table
    int tabIndex = 0;          // left bar: 0 "模版", 1 "边框"
    // The progress dialog of the latest export.
    QPointer<SaverProgressLogic> progressLogic;
    std::optional<int> cropStartRotation; // the selected cell's rotation when crop mode began
    double viewScale = 1;                 // template pixels per screen unit of the fitted canvas
};
