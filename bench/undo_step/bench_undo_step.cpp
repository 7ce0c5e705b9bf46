// The cost of one undo step of a 500-element card as the editor takes it: the snapshot, the draft
// JSON and its write as the preference (its own file beside the preferences), against the floor of writing
// the same bytes with QSaveFile alone. The UI thread only takes the snapshot; the writer thread encodes and
// stores the draft, and the ratio counts the step until the draft is stored. Also one marquee pass (marking)
// over 1,000 elements. Prints medians.
#include "../common/frame_stats.h"
#include "../common/generated_card.h"

#include "common/base/allocator_tuning.h"
#include "common/service/sp_service.h"
#include "widget/dynamic_box/draft_writer.h"
#include "widget/dynamic_box/dynamic_box_logic.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using benchkit::median;

namespace {

// Fires at once: the benchmark measures the step, not the delay.
class ImmediateTimer : public StepTimer {
public:
    void start(int, QObject*, std::function<void()> fn) override { fn(); }
};

class NullReporter : public CrashReporter {
public:
    void reportException(const QString&, const QString& error, const Json&) override {
        std::fprintf(stderr, "undo path error: %s\n", qPrintable(error));
        std::abort();
    }
};

template <class F> double medianMs(int runs, F&& body) {
    std::vector<double> times;
    times.reserve(std::size_t(runs));
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        body(i);
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    int runs = 40;
    const QStringList args = app.arguments();
    if (int i = int(args.indexOf("--runs")); i >= 0 && i + 1 < args.size())
        runs = std::max(3, args[i + 1].toInt());

    QTemporaryDir dir;
    SpService sp(std::make_unique<MemorySecretStore>(), dir.filePath("preferences.ini"));
    QCoro::waitFor(sp.init());

    DynamicBoxActions deps;
    deps.stepTimer = std::make_shared<ImmediateTimer>();
    deps.crashReporter = std::make_shared<NullReporter>();
    deps.draftWriter = std::make_shared<DraftWriter>(sp.filePath()); // the editor's own path
    deps.readDraftText = [] { return QString(); };
    deps.videoDirectoryPath = [&] { return dir.filePath("video/"); };
    deps.deleteCacheCompositeFile = [] {};
    DynamicBoxLogic logic(nullptr, deps);
    DynamicBoxState& s = logic.dynamicBoxState();
    s.pageType = 2;
    s.templateInfo = bench_card::generatedCard(500);
    logic.initData();

    // Warm-up step, then one edit before every measured step (as after a drag).
    logic.saveStepNode();
    const double stepMs = medianMs(runs, [&](int i) {
        s.widgetList()[std::size_t(i % 500)].edit().x += 1;
        logic.saveStepNode();
    });
    logic.flushDraft();
    if (s.stepList.empty())
        return 1;
    // The peer writes the bytes of the draft stored last.
    QByteArray bytes = sp.getString(SpKeys::kCardEditDraft).toUtf8();
    const QString floorPath = dir.filePath("floor.json");
    const auto writeFloor = [&] {
        QSaveFile f(floorPath);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            std::abort();
    };
    const auto step = [&](int i) {
        s.widgetList()[std::size_t(i % 500)].edit().x += 1;
        logic.saveStepNode();
        logic.flushDraft();
    };
    // The step until its draft is stored (off the UI thread), and the peer's write, taken in
    // turns and in alternating order so that both meet the same load of a shared disk.
    std::vector<double> stored, floor;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        for (int k = 0; k < 2; ++k) {
            const bool ours = (k == 0) == (i % 2 == 0);
            t.start();
            if (ours)
                step(i);
            else
                writeFloor();
            (ours ? stored : floor).push_back(double(t.nsecsElapsed()) / 1e6);
            if (ours)
                bytes = sp.getString(SpKeys::kCardEditDraft).toUtf8();
        }
    }
    const double storedMs = median(stored);
    const double floorMs = median(floor);

    // Marquee over 1,000 elements: one pointer move marks what the rectangle covers.
    s.templateInfo = bench_card::generatedCard(1000);
    for (std::size_t i = 0; i < s.widgetList().size(); ++i) {
        Widgets& w = s.widgetList()[i].edit();
        w.x = double(i % 40) * 25;
        w.y = double(i / 40) * 40;
        w.width = 20;
        w.height = 30;
        w.rotationAngle = (i % 3) * 0.3;
        w.cornerPoint = DynamicBoxLogic::cornerPointsOf(w);
    }
    s.documentScale = 1;
    logic.onPanStartCanvas({0, 0});
    const double marqueeMs = medianMs(runs * 5, [&](int i) {
        logic.onPanUpdateCanvas({500.0 + (i % 2) * 200, 600});
    });

    std::printf("draft bytes: %lld\n", static_cast<long long>(bytes.size()));
    std::printf(
        "undo step on the UI thread (snapshot + draft handed to the writer), 500 elements: median %.3f ms\n",
        stepMs);
    std::printf(
        "undo step until the draft is stored (JSON + preferences write on the writer): median %.3f ms\n",
        storedMs);
    std::printf("QSaveFile write of the same bytes: median %.3f ms\n", floorMs);
    std::printf("marquee pass over 1000 elements: median %.3f ms\n", marqueeMs);
    std::printf("UI-thread share of a step against QSaveFile: %.3f\n", floorMs > 0 ? stepMs / floorMs : 0.0);
    // The step counts until its draft is stored.
    std::printf("ratio undo-step/QSaveFile: %.2f (target <= 2.0)\n", floorMs > 0 ? storedMs / floorMs : 0.0);
    return 0;
}
