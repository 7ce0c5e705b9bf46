/*
 * Connects the collage controller to the router, the dialogs and the canvas through two sets of
 * callbacks. dependencies() fills one set with the route's arguments, the way back and the colour
 * sheet, takes the other from windowDeps(), and moves both into a new CollageLogic. Results of a
 * sheet travel back through the callback that the controller passed when opening it.
 */
#include "page/tool/collage/collage_binding.h"

#include "common/base/get.h"
#include "common/router/router.h"
#include "page/module/space/select_source/select_source_dialog.h"
#include "page/tool/collage/dialog/collage_layout_dialog.h"
#include "page/tool/collage/dialog/collage_scale_dialog.h"
#include "page/tool/collage/dialog/collage_template_dialog.h"
#include "page/tool/collage/logic/collage_logic.h"
#include "page/tool/collage/view/collage_canvas.h"
#include "widget/dialog/common/saver_progress_dialog.h"
#include "widget/dialog/vuvorozo/image_transparency_setting_dialog.h"
#include "widget/dialog/vuvorozo/text_color_select_dialog.h"

#include <QPointer>

namespace {
// Anything but an object with a convertible "color" gives nullopt. For example {"color":
// "#ff0000"} gives a stop of "#ff0000" and 1.0, while a plain 5 gives nothing.
std::optional<ColorStop> collageColorStop(const Json& entry) {
    const Json* c = entry.is_object() ? json::find(entry, "color") : nullptr;
    std::optional<QString> color = c ? json::toString(*c) : std::nullopt;
    if (!color)
        return std::nullopt;
    return ColorStop{color, 1.0};
}
} // namespace

void CollageBinding::installColorSheet(CollageActions& deps) {
    deps.openColorSheet = [](const Json& color, const Json& gradient,
                             std::function<void(const std::optional<Json>&)> onResult) {
        // Stays unset when the gradient is no array, which differs from an empty list: an array
        // without usable entries gives a list with no stops. Unusable entries are skipped one by
        // one.
        std::optional<std::vector<ColorStop>> stops;
        if (gradient.is_array()) {
            stops.emplace();
            for (const Json& entry : gradient)
                if (std::optional<ColorStop> s = collageColorStop(entry))
                    stops->push_back(*s);
        }
        std::optional<ColorStop> solid = collageColorStop(color);
        // The sheet needs a colour to start from, so white stands in when the current one cannot
        // be read.
        if (!solid)
            solid = ColorStop{QStringLiteral("#ffffff"), 1.0};
        TextColorSelectDialog::show(solid, stops, std::nullopt,
                                    [onResult](const ColorResult& r) { onResult(r.toJson()); });
    };
}

CollagePageActions CollageBinding::windowDeps() {
    CollagePageActions d;
    d.showProgress = [](QString tag) { SaverProgressDialog::show(tag); };
    d.findProgress = &SaverProgressDialog::logicOf;
    d.renderPng = &CollageCanvas::pngOf;
    d.devicePixelRatio = &CollageCanvas::pixelRatioOf;
    // Unlike the other sheet openers, this one hands back what show() returns.
    d.openTemplateSheet = [](int count, int index, std::function<void(int)> onLayout,
                             std::function<void()> onRatio, std::optional<QString> title) {
        return CollageTemplateDialog::show(count, index, std::move(onLayout), std::move(onRatio),
                                           std::move(title));
    };
    d.openScaleSheet = [](std::function<void(const ScaleEntity&)> onRatio,
                          std::optional<ScaleEntity> current) {
        CollageScaleDialog::show(std::move(onRatio), std::move(current));
    };
    d.openLayoutSheet = [](std::optional<double> padding, std::optional<double> margin,
                           std::optional<double> radius,
                           std::function<void(double, double, double)> onChanged) {
        CollageLayoutDialog::show(padding, margin, radius, std::move(onChanged));
    };
    d.openTransparencySheet = [](double opacity, std::function<void(double)> onChanged,
                                 std::function<void(std::optional<double>)> onResult) {
        ImageTransparencySettingDialog::show(opacity, std::move(onChanged), std::move(onResult));
    };
    d.openBackgroundPicker = [](std::function<void(const AssetsEntity&)> onPicked) {
        SelectSourceDialog::open(0, false, std::move(onPicked), {});
    };
    // The router is looked up at the time of the call; without one the request is dropped.
    d.toNamed = [](const QString& path, const QVariant& arguments) {
        if (Router* r = Router::instance())
            r->toNamed(path, arguments);
    };
    return d;
}

// Does nothing when a controller is already registered, so its state is kept.
void CollageBinding::dependencies() {
    if (Get::isRegistered<CollageController>())
        return;
    QPointer<Router> router = Router::instance();
    CollageActions deps;
    // The binding runs while the route is being opened: its arguments are the current ones.
    const QVariant arguments = router ? router->arguments() : QVariant();
    // Holds a copy, so the controller still gets this route's arguments after another route has
    // been opened.
    deps.routeArguments = [arguments] { return arguments; };
    deps.back = [router] {
        if (router)
            router->back();
    };
    // Has to come before deps is moved into the controller on the next line.
    installColorSheet(deps);
    Get::put<CollageController>(std::make_unique<CollageLogic>(std::move(deps), windowDeps()));
}
