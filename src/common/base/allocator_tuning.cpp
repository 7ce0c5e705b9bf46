#include "common/base/allocator_tuning.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace AllocatorTuning {

void apply() {
#ifdef __GLIBC__
    // A font archive or a picture of a few megabytes otherwise gets a fresh mapping of its own,
    // faulted in page by page and handed back when freed, on every download and decode. These
    // are the limits glibc raises its thresholds to by itself, but only once a block that large
    // has been freed; starting there keeps such blocks in the heap and reuses their pages.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

} // namespace AllocatorTuning
