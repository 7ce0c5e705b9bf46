#pragma once
// Runs a callback once after a delay. The controller asks for one timer per change; tests put a
// timer in its place that fires when they say so.
#include <QObject>
#include <QTimer>
#include <functional>

class StepTimer {
public:
    virtual ~StepTimer() = default;
    // Calls fn once, ms milliseconds from now, while context lives.
    virtual void start(int ms, QObject* context, std::function<void()> fn) = 0;
};

class QtStepTimer : public StepTimer {
public:
    void start(int ms, QObject* context, std::function<void()> fn) override {
        QTimer::singleShot(ms, context, std::move(fn));
    }
};
