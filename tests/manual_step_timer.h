#pragma once
// A StepTimer the test fires by hand, so deferred steps run exactly when the test says.
#include "widget/dynamic_box/step_timer.h"

#include <QPointer>
#include <functional>
#include <vector>

namespace testkit {

class ManualStepTimer : public StepTimer {
public:
    struct Pending {
        int ms;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    std::vector<Pending> pending;

    void start(int ms, QObject* context, std::function<void()> fn) override {
        pending.push_back({ms, context, std::move(fn)});
    }
    // Fires every timer started so far, oldest first; returns how many were due.
    int fireAll() {
        std::vector<Pending> now = std::move(pending);
        pending.clear();
        for (Pending& p : now)
            if (p.context)
                p.fn();
        return int(now.size());
    }
};

} // namespace testkit
