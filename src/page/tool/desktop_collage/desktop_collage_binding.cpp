/*
 * Fills the controller's action tables with the real dialogs, the router and the canvas renderer,
 * and registers the controller. windowDeps supplies the desktop table, and colorOptions turns the
 * document's background into the state the colour dialog opens with.
 */
#include "page/tool/desktop_collage/desktop_collage_binding.h"

#include "common/base/get.h"
#include "common/router/router.h"
#include "page/module/space/select_source/select_source_desktop_dialog.h"
#include "page/tool/collage/view/collage_canvas.h"
#include "widget/dialog/common/saver_progress_dialog.h"
#include "widget/dialog/vuvorozo/color_select_desktop_dialog.h"

#include <QWindow>

ColorSelectOptions DesktopCollageBinding::colorOptions(std::optional<QString> color,
                                                       std::optional<std::vector<QString>> gradient) {
    ColorSelectOptions o;
    // Set even when there is a gradient: no colour with a gradient of two colours gives white as
    // curColor and two stops in curColors.
    o.curColor = ColorStop{color.value_or(QStringLiteral("#ffffff")), 1.0};
    if (gradient) {
        std::vector<ColorStop> stops;
        for (const QString& c : *gradient)
            stops.push_back(ColorStop{c, 1.0});
        o.curColors = std::move(stops);
    }
    return o;
}

DesktopCollageActions DesktopCollageBinding::windowDeps() {
    DesktopCollageActions d;
    d.showProgress = [](QString tag) { SaverProgressDialog::show(tag); };
    d.findProgress = &SaverProgressDialog::logicOf;
    d.renderPng = &CollageCanvas::pngOf;
    d.devicePixelRatio = &CollageCanvas::pixelRatioOf;
    d.openGallery = [](std::function<void(const AssetsEntity&)> onPicked) {
        SelectSourceDesktopDialog::open(1, false, std::move(onPicked), {});
    };
    d.openColorChooser = [](QWidget* anchor, std::optional<QString> color,
                            std::optional<std::vector<QString>> gradient,
                            std::function<void(const ColorResult&)> onChanged) {
        // The colour dialog gets a picture picker of its own, separate from openGallery above.
        ColorSelectDesktopActions colorDeps;
        colorDeps.openGallery = &SelectSourceDesktopDialog::pickOnePicture;
        ColorSelectDesktopDialog::show(anchor, PopoverSide::leftTop, colorOptions(color, gradient),
                                       std::move(onChanged), nullptr, colorDeps);
    };
    return d;
}

void DesktopCollageBinding::dependencies() {
    // A second call in the same scope keeps the registered controller, and with it the document
    // being edited.
    if (Get::isRegistered<CollageController>())
        return;
    CollageActions deps;
    deps.back = [] {
        // The router is looked up when back is called, not at registration, and going back does
        // nothing if there is none by then.
        if (Router* r = Router::instance())
            r->back();
    };
    Get::put<CollageController>(std::make_unique<DesktopCollageLogic>(std::move(deps), windowDeps()));
}
