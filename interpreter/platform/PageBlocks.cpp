/*
 * Maps private anonymous read-write memory with mmap, asks for huge pages with madvise, and unmaps
 * it on release.
 */
#include "platform/PageBlocks.h"

#include <sys/mman.h>

#include <new>

namespace vorn {

void* allocatePageBlock(size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    // Only a hint: its result is ignored and the block stays usable.
    madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

void releasePageBlock(void* block, size_t bytes) {
    munmap(block, bytes);
}

} // namespace vorn
