/*
 * Builds the action table that a desktop collage controller calls for dialogs, rendering and
 * saving, with lambdas that record or answer from plain fields. A test sets the answer fields,
 * hands the result of deps() to a controller, and afterwards reads the event list and the captured
 * callbacks. The lambdas hold a pointer to the struct, so it must stay in place and outlive the
 * controller that uses them.
 */
#pragma once
// The desktop collage controller with every outside need faked: picker, toast, back, progress
// dialog, wait, renderer and save dialog; each call is recorded in order.
#include "common/base/get.h"
#include "page/tool/collage/collage_harness.h"
#include "page/tool/desktop_collage/desktop_collage_logic.h"
#include "test_media.h"
#include "widget/dialog/vuvorozo/color_select_desktop_state.h"

#include <QCoroTimer>
#include <QImage>
#include <QTemporaryDir>

namespace desktopcollagetest {

struct DesktopFakes {
    QStringList events; // "progress", "render", "save" in order
    bool saveAnswer = true;
    int saveDelayMs = 0; // how long the save dialog stays open
    QByteArray savedBytes;
    QByteArray renderBytes = QByteArray("png");
    std::map<QString, SaverProgressLogic*> progress; // by tag
    // Keeps each progress logic alive after its export has ended, since the map and the
    // controller's state hold plain references to it.
    std::vector<std::unique_ptr<SaverProgressLogic>> owned;
    int tags = 0;
    std::function<void(const AssetsEntity&)> galleryPick;
    std::optional<ColorSelectOptions> colorOptions;
    std::function<void(const ColorResult&)> colorChanged;

    bool fakeSave = true; // false: the real save dialog and write (FileDialogs answers)

    // Fakes for everything; renderPng left to the caller when keepRenderer.
    DesktopCollageActions deps(bool keepRenderer = false) {
        DesktopCollageActions d;
        d.showProgress = [this](QString tag) {
            events << QStringLiteral("progress");
            owned.push_back(std::make_unique<SaverProgressLogic>());
            progress[tag] = owned.back().get();
        };
        d.findProgress = [this](QString tag) -> SaverProgressLogic* {
            auto it = progress.find(tag);
            return it == progress.end() ? nullptr : it->second;
        };
        d.newTag = [this] { return QStringLiteral("tag%1").arg(++tags); };
        // The requested time is ignored, so the controller's pauses end at once and tests don't
        // depend on the clock.
        d.wait = [](int) -> QCoro::Task<void> { co_return; };
        if (!keepRenderer) {
            d.renderPng = [this](QObject*, double) {
                events << QStringLiteral("render");
                return renderBytes;
            };
        }
        if (fakeSave)
            d.saveImage = [this](QByteArray bytes) -> QCoro::Task<QString> {
                events << QStringLiteral("save");
                savedBytes = bytes;
                // Read before the delay, so changing saveAnswer while the dialog is open has no
                // effect on the save already running.
                const bool answer = saveAnswer;
                // With a delay of 0 nothing suspends and the save completes within the call.
                if (saveDelayMs > 0)
                    co_await QCoro::sleepFor(std::chrono::milliseconds(saveDelayMs));
                co_return answer ? QStringLiteral("/saved/collage.png") : QString();
            };
        d.openGallery = [this](std::function<void(const AssetsEntity&)> onPicked) {
            galleryPick = std::move(onPicked);
        };
        d.openColorChooser = [this](QWidget*, std::optional<QString> color,
                                    std::optional<std::vector<QString>> gradient,
                                    std::function<void(const ColorResult&)> onChanged) {
            // The options are rebuilt from the raw arguments with every stop at opacity 1.0;
            // curColors stays unset when no gradient is passed, so a test can tell the two cases
            // apart.
            ColorSelectOptions o;
            o.curColor = ColorStop{color, 1.0};
            if (gradient) {
                std::vector<ColorStop> stops;
                for (const QString& c : *gradient)
                    stops.push_back(ColorStop{c, 1.0});
                o.curColors = std::move(stops);
            }
            colorOptions = o;
            colorChanged = std::move(onChanged);
        };
        return d;
    }
};

using testkit::writeHalvesPicture;

} // namespace desktopcollagetest
