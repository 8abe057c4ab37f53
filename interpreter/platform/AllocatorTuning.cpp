/*
 * Raises glibc's trim and mmap thresholds to one size; other C libraries are left untouched.
 */
#include "platform/AllocatorTuning.h"

#include <climits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vorn {

void keepFreedMemoryForReuse(size_t bytes) {
#if defined(__GLIBC__)
    // mallopt takes an int, so sizes above INT_MAX are capped at INT_MAX.
    int limit = bytes > size_t(INT_MAX) ? INT_MAX : int(bytes);
    mallopt(M_TRIM_THRESHOLD, limit);
    mallopt(M_MMAP_THRESHOLD, limit);
#else
    (void)bytes;
#endif
}

} // namespace vorn
