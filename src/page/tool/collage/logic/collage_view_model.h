#pragma once
// What both collage pages show: the document, the selection and the menus' state. The phone and
// the desktop page each extend it.
#include "common/base/rx.h"
#include "model/asset/files_entity.h"
#include "model/collage/collage_item_layout_entity.h"
#include "model/collage/collage_template_entity.h"
#include "widget/dialog/common/saver_progress_logic.h"

#include <QObject>
#include <QPointer>
#include <optional>
#include <vector>

struct CollageViewModel {
    virtual ~CollageViewModel() = default;

    // The canvas whose drawing export captures; the canvas registers itself here.
    QPointer<QObject> repaintKey;
    std::optional<int> selectedId;
    CollageBoxKey selectedKey; // null when nothing is selected
    std::optional<CollageTemplateEntity> templateEntity;
    std::vector<FilesEntity> imageFiles; // the pictures the phone page was opened with
    int templateIndex = 0;               // position of the applied layout in its picture-count group
    int menuIndex = 0;                   // phone bottom menu: 0 home, 1 picture, 2 background
    Rx<bool> cropHidden{true};           // true while the phone rotation panel is hidden
    bool drawerOpen = false;             // desktop drawer
    bool cropMode = false;               // desktop crop panel shown
    // Border drag: absent outside a drag, true while groups trade length, false while two cells of
    // one group do.
    std::optional<bool> dragMode;
    // The progress dialog of the latest save.
    QPointer<SaverProgressLogic> progressLogic;
};
