// One undo step of a generated 500-element card: our snapshot (shared elements) against a deep copy
// of the same card (every element and payload copied, as steps were taken before). Prints the
// median time of each, the heap taken by 100 steps of each kind and the ratio of the times.
#include "../common/frame_stats.h"
#include "../common/generated_card.h"
#include "common/base/allocator_tuning.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

using benchkit::median;

namespace {

CardTemplateEntity deepCopy(const CardTemplateEntity& doc) {
    CardTemplateEntity c = doc.copyWith();
    for (WidgetRef& w : c.widgets)
        w = w->copyWith(w->id, w->type,
                        {{&Widgets::isBatchEditSelect, false}, {&Widgets::isMoveSelect, false}});
    return c;
}

template <class F> double medianMs(int runs, F&& take) {
    std::vector<double> times;
    times.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        CardTemplateEntity step = take();
        times.push_back(t.nsecsElapsed() / 1e6);
        if (step.widgets.size() != 500)
            std::abort();
    }
    return median(times);
}

// Bytes in use on the heap; -1 where the C library cannot tell.
long long heapInUse() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    return static_cast<long long>(mallinfo2().uordblks);
#else
    return -1;
#endif
}

template <class F> long long heapOfHundred(F&& take) {
    const long long start = heapInUse();
    std::vector<CardTemplateEntity> steps;
    steps.reserve(100);
    for (int i = 0; i < 100; ++i)
        steps.push_back(take());
    return start < 0 ? -1 : heapInUse() - start;
}

void printKb(const char* what, long long bytes) {
    if (bytes >= 0)
        std::printf("%s: %.1f KB\n", what, bytes / 1024.0);
    else
        std::printf("%s: not measured (the C library does not report heap use)\n", what);
}

} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QCoreApplication app(argc, argv);
    int runs = 200;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i)
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());

    const long long beforeCard = heapInUse();
    const CardTemplateEntity live = bench_card::generatedCard();
    const long long card = beforeCard < 0 ? -1 : heapInUse() - beforeCard;

    auto snapshot = [&] { return live.snapshot(); };
    auto deep = [&] { return deepCopy(live); };

    // warm up the allocator and caches for both
    medianMs(10, snapshot);
    medianMs(10, deep);
    const double ours = medianMs(runs, snapshot);
    const double peer = medianMs(runs, deep);

    std::printf("card: 500 elements, %d runs each\n", runs);
    printKb("memory of the card", card);
    printKb("memory of 100 snapshots", heapOfHundred(snapshot));
    printKb("memory of 100 deep copies", heapOfHundred(deep));
    std::printf("snapshot median: %.4f ms\n", ours);
    std::printf("deep-copy median: %.4f ms\n", peer);
    std::printf("ratio snapshot/deep-copy: %.4f (target <= 0.05)\n", peer > 0 ? ours / peer : 0.0);
    return 0;
}
