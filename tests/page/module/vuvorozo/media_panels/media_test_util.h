#pragma once
// Shared by the media panel tests: an editor with the command fakes, elements with pictures and
// videos of known sizes, and panel deps that answer from tables instead of dialogs and tools.
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/media_order_panel.h"
#include "page/module/vuvorozo/desktop_order/order_test_util.h"
#include "page/module/vuvorozo/logic/desk_harness.h"
#include "widget/dialog/vuvorozo/color_result.h"
#include "widget/dialog/vuvorozo/color_select_desktop_state.h"

#include <memory>

namespace mediatest {

inline Widgets picture(qint64 id, double w, double h, double pw, double ph) {
    Widgets e = boxtest::element(id, WidgetType::image, 0, 0, w, h);
    e.imageWidget->width = pw;
    e.imageWidget->height = ph;
    return e;
}

inline Widgets video(qint64 id, double w, double h, double vw, double vh) {
    Widgets e = boxtest::element(id, WidgetType::video, 0, 0, w, h);
    e.videoWidget->width = vw;
    e.videoWidget->height = vh;
    e.videoWidget->videoLocalFile = QStringLiteral("/ok/v%1.mp4").arg(id);
    return e;
}

inline desktest::EditHarness editor(std::vector<Widgets> elements, int pageType = 2) {
    desktest::EditHarness h(desktest::spaceCard(TemplateType::card, desktest::cardWith(std::move(elements))));
    h.s().pageType = pageType;
    return h;
}

// What the panel's outside needs answer in a test.
struct FakeMedia {
    QString picked;              // the open-file dialog's answer
    std::optional<Json> probe;   // the media tool's answer
    QSize pictureSize{800, 600}; // every picture decodes to this
    QStringList toasts;
    int maskDialogs = 0;
    std::unique_ptr<QObject> maskDialog; // the open chooser; reset() closes it
    std::vector<std::function<void()>> later;

    MediaPanelActions deps() {
        MediaPanelActions d;
        d.pickFile = [this](QStringList) -> QCoro::Task<QString> { co_return picked; };
        d.probe = [this](QString) -> QCoro::Task<std::optional<Json>> { co_return probe; };
        d.imageSize = [this](const QString&) { return pictureSize; };
        d.openGallery = [](int, std::function<void(const FilesEntity&)>) {};
        d.openColor = [](QWidget*, ColorSelectOptions, std::function<void(const ColorResult&)>) {};
        d.openMaskDialog = [this](VuvoRozoDesktopLogicMixin&) -> QObject* {
            ++maskDialogs;
            maskDialog = std::make_unique<QObject>();
            return maskDialog.get();
        };
        d.toast = [this](const QString& t) { toasts << t; };
        d.later = [this](int, QObject*, std::function<void()> fn) { later.push_back(std::move(fn)); };
        return d;
    }

    static Json videoProbe(double w, double h, double seconds) {
        Json stream = {{"width", w}, {"height", h}, {"duration", QString::number(seconds).toStdString()}};
        return Json{{"streams", Json::array({stream})}};
    }
};

} // namespace mediatest
