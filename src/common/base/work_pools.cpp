#include "common/base/work_pools.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace {
std::atomic<QThreadPool*> g_io{nullptr};
std::atomic<QThreadPool*> g_cpu{nullptr};

// Runs before the application's children go, so a job that hands its result to an object of the
// application still finds it.
void waitForPools() {
    for (QThreadPool* p : {g_io.load(), g_cpu.load()})
        if (p)
            p->waitForDone();
}

QThreadPool* makePool(const char* name, int threads) {
    static const bool registered = (qAddPostRoutine(waitForPools), true);
    Q_UNUSED(registered);
    auto* pool = new QThreadPool; // lives to the end of the process
    pool->setObjectName(QString::fromLatin1(name));
    pool->setMaxThreadCount(threads);
    pool->setExpiryTimeout(10000);
    return pool;
}
} // namespace

namespace WorkPools {

QThreadPool* io() {
    static QThreadPool* const pool = g_io =
        makePool("mivora-io", qBound(1, QThread::idealThreadCount() / 4, 2));
    return pool;
}

QThreadPool* cpu() {
    static QThreadPool* const pool = g_cpu = makePool("mivora-cpu", qMax(1, QThread::idealThreadCount() - 1));
    return pool;
}

QThreadPool* frame() {
    return QThreadPool::globalInstance();
}

bool inFrame() {
    QThreadPool* pool = QThreadPool::globalInstance();
    return pool && pool->contains(QThread::currentThread());
}

} // namespace WorkPools
