#pragma once
// testkit::LaterQueue: the pauses a controller asks for through its "later" action, held until the
// test runs them, so that a test steps through them instead of waiting.
#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

namespace testkit {

struct LaterQueue {
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> calls;

    // A "later" action that queues here; the delay is not waited.
    std::function<void(QObject*, int, std::function<void()>)> action() {
        return [this](QObject* context, int, std::function<void()> fn) {
            calls.emplace_back(QPointer<QObject>(context), std::move(fn));
        };
    }
    size_t size() const { return calls.size(); }
    // Runs the pauses asked for so far whose context is still there.
    void run() {
        auto now = std::move(calls);
        calls.clear();
        for (auto& [context, fn] : now)
            if (context)
                fn();
    }
};

} // namespace testkit
