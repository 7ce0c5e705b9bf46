// A 2 s drag on the editor canvas (300 elements) while file copies keep a pool busy: the copies on
// WorkPools::io(), on Qt's global pool (where they were before), or none. Prints, per case, the
// frames drawn (one per move: event handling and the repaint it causes), how many took over 16 ms,
// their p95 and the slowest.
#include "drag_card.h"

#include "common/base/allocator_tuning.h"
#include "common/base/work_pools.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace {
// Copies `source` again and again on every thread of `pool` until `stop` is set.
QList<QFuture<void>> startCopies(QThreadPool* pool, const QString& source, const QString& folder,
                                 std::atomic<bool>& stop) {
    QList<QFuture<void>> jobs;
    for (int n = 0; n < pool->maxThreadCount(); ++n) {
        const QString target = folder + QStringLiteral("/copy-%1.bin").arg(n);
        jobs << QtConcurrent::run(pool, [source, target, &stop] {
            while (!stop.load()) {
                QFile::remove(target);
                QFile::copy(source, target);
            }
        });
    }
    return jobs;
}

// Moves along the zigzag there and back until `ms` have passed; each move's time in ms.
std::vector<double> dragFor(QWidget* canvas, QPointF start, int ms) {
    std::vector<double> all;
    QPointF pos = start;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; clock.elapsed() < ms; ++round) {
        std::vector<double> t = dragbench::dragTimes(canvas, pos, 100, round % 2 ? -1 : 1, &pos);
        all.insert(all.end(), t.begin(), t.end());
    }
    return all;
}
} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    dragbench::ShapeCanvas card(300);
    QWidget* canvas = &card.canvas;
    const QPointF start = card.grip();

    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("source.bin"));
    {
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        const QByteArray block(1 << 20, 'x');
        for (int n = 0; n < 64; ++n)
            f.write(block);
    }
    dragFor(canvas, start, 300); // warm up caches before measuring

    struct Case {
        const char* name;
        QThreadPool* pool;
    };
    for (const Case& c : {Case{"none", nullptr}, Case{"io", WorkPools::io()},
                          Case{"global", QThreadPool::globalInstance()}}) {
        std::atomic<bool> stop{false};
        QList<QFuture<void>> jobs;
        if (c.pool)
            jobs = startCopies(c.pool, source, folder.path(), stop);
        const std::vector<double> frames = dragFor(canvas, start, 2000);
        stop = true;
        for (QFuture<void>& j : jobs)
            j.waitForFinished();
        const auto over = std::count_if(frames.begin(), frames.end(), [](double t) { return t > 16.0; });
        const double slowest = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
        std::printf("%s %zu %ld %.3f %.3f\n", c.name, frames.size(), long(over), dragbench::p95(frames),
                    slowest);
    }
    return 0;
}
