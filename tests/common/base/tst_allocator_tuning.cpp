#include "common/base/allocator_tuning.h"
#include "test_kit.h"

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__) && defined(Q_OS_LINUX)
#include <malloc.h>
#include <sys/resource.h>
#endif

class AllocatorTuningTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A download-sized block comes from the heap, not a mapping of its own, and once freed the
    // next one of its size reuses its pages instead of faulting in fresh ones.
    void largeBlocksStayInTheHeap() {
#if defined(__GLIBC__) && defined(Q_OS_LINUX)
        AllocatorTuning::apply();
        constexpr size_t size = 24 * 1024 * 1024;
        const size_t mappedBefore = mallinfo2().hblkhd;
        auto* first = static_cast<char*>(std::malloc(size));
        QVERIFY(first);
        QCOMPARE(mallinfo2().hblkhd, mappedBefore);
        std::memset(first, 1, size);
        std::free(first);

        rusage before{};
        getrusage(RUSAGE_THREAD, &before);
        auto* second = static_cast<char*>(std::malloc(size));
        QVERIFY(second);
        std::memset(second, 2, size);
        rusage after{};
        getrusage(RUSAGE_THREAD, &after);
        std::free(second);
        // a fresh mapping would fault in about 6,000 pages here
        QVERIFY2(after.ru_minflt - before.ru_minflt < 600,
                 qPrintable(QStringLiteral("%1 page faults").arg(after.ru_minflt - before.ru_minflt)));
#else
        QSKIP("glibc on Linux only");
#endif
    }
};

MIVORA_TEST(AllocatorTuningTest)
#include "tst_allocator_tuning.moc"
