#pragma once
// What a collage controller needs from outside; every empty member gets the app's default
// (withDefaults), tests put fakes in.
#include "common/utils/json_util.h"
#include "model/asset/files_entity.h"
#include "widget/dynamic_box/step_timer.h"

#include <QCoroTask>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

struct CollageActions {
    // Runs the cells' deferred picture fits.
    std::shared_ptr<StepTimer> timer;
    // The single-picture file dialog; nothing when cancelled or unreadable.
    std::function<QCoro::Task<std::optional<FilesEntity>>()> pickImage;
    std::function<void(const QString&)> toast;
    // Leaves the page (the binding wires the router); nothing by default.
    std::function<void()> back;
    // The arguments the page's route was opened with.
    std::function<QVariant()> routeArguments;
    // Opens the background colour sheet with the current colour {"color", "opacity"} and
    // gradient (a list of the same, or null); the sheet calls onResult with its result or nothing.
    std::function<void(const Json& color, const Json& gradient,
                       std::function<void(const std::optional<Json>&)> onResult)>
        openColorSheet;

    static CollageActions withDefaults(CollageActions deps);
};
