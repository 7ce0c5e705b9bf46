#pragma once
// Collage controllers driven headless: a timer the test fires and a fake picker, toast and back.
#include "manual_step_timer.h"
#include "page/tool/collage/logic/collage_controller.h"

#include <QPointer>
#include <QtTest>
#include <memory>
#include <optional>

namespace collagetest {

using ManualTimer = testkit::ManualStepTimer;

struct Fakes {
    std::shared_ptr<ManualTimer> timer = std::make_shared<ManualTimer>();
    std::optional<FilesEntity> picked;
    QStringList toasts;
    QStringList events; // "toast:<text>" and "back" in order
    QVariant arguments;

    CollageActions deps() {
        CollageActions d;
        d.timer = timer;
        d.pickImage = [this]() -> QCoro::Task<std::optional<FilesEntity>> { co_return picked; };
        d.toast = [this](const QString& t) {
            toasts << t;
            events << QStringLiteral("toast:") + t;
        };
        d.back = [this] { events << QStringLiteral("back"); };
        d.routeArguments = [this] { return arguments; };
        return d;
    }
};

inline FilesEntity picture(const QString& file, double w, double h) {
    FilesEntity f;
    f.file = file;
    f.width = w;
    f.height = h;
    return f;
}

// What a cell view does while it shows the cell: mount its state and lay it out at size.
inline void layOut(CollageItemLayoutEntity& cell, const QSizeF& size, ManualTimer& timer) {
    cell.key->setMounted(true);
    cell.key->initConstraintsFromDesktop(size, cell.imageEntity);
    timer.fireAll();
}

inline bool near(double a, double b, double eps = 0.01) {
    return std::abs(a - b) <= eps;
}

} // namespace collagetest
