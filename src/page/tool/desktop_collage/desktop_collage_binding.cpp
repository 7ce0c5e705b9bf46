#include "page/tool/desktop_collage/desktop_collage_binding.h"

#include "common/base/get.h"
#include "common/router/router.h"
#include "page/tool/collage/view/collage_canvas.h"
#include "widget/dialog/common/saver_progress_dialog.h"
#include "widget/dialog/source/select_source/select_source_desktop_dialog.h"
#include "widget/dialog/vuvorozo/color_select_desktop_dialog.h"

#include <QBuffer>
#include <QWindow>

ColorSelectOptions DesktopCollageBinding::colorOptions(std::optional<QString> color,
                                                       std::optional<std::vector<QString>> gradient) {
    ColorSelectOptions o;
    o.curColor = ColorStop{color.value_or(QStringLiteral("#ffffff")), 1.0};
    if (gradient) {
        std::vector<ColorStop> stops;
        for (const QString& c : *gradient)
            stops.push_back(ColorStop{c, 1.0});
        o.curColors = std::move(stops);
    }
    return o;
}

DesktopCollageDeps DesktopCollageBinding::windowDeps() {
    DesktopCollageDeps d;
    d.showProgress = [](QString tag) { SaverProgressDialog::show(tag); };
    d.renderPng = [](QObject* key, double dpr) -> QByteArray {
        auto* canvas = qobject_cast<CollageCanvas*>(key);
        if (!canvas)
            return {};
        const QImage image = canvas->renderImage(dpr);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (image.isNull() || !image.save(&buffer, "PNG"))
            return {};
        return bytes;
    };
    d.devicePixelRatio = [](QObject* key) -> double {
        auto* canvas = qobject_cast<QWidget*>(key);
        return canvas ? canvas->devicePixelRatioF() : 1.0;
    };
    d.openGallery = [](std::function<void(const AssetsEntity&)> onPicked) {
        SelectSourceDesktopDialog::open(1, false, std::move(onPicked), {});
    };
    d.openColorChooser = [](QWidget* anchor, std::optional<QString> color,
                            std::optional<std::vector<QString>> gradient,
                            std::function<void(const ColorResult&)> onChanged) {
        ColorSelectDesktopDialog::show(anchor, PopoverSide::leftTop, colorOptions(color, gradient),
                                       std::move(onChanged));
    };
    return d;
}

void DesktopCollageBinding::dependencies() {
    if (Get::isRegistered<CollageController>())
        return;
    CollageDeps deps;
    deps.back = [] {
        if (Router* r = Router::instance())
            r->back();
    };
    Get::put<CollageController>(std::make_unique<DesktopCollageLogic>(std::move(deps), windowDeps()));
}
