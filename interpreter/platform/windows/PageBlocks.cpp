/*
 * Reserves and commits read-write pages with VirtualAlloc and throws std::bad_alloc on failure.
 * MEM_RELEASE with size 0 frees the whole reservation.
 */
#include "platform/PageBlocks.h"

#include <windows.h>

#include <new>

namespace vorn {

void* allocatePageBlock(size_t bytes) {
    void* block = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!block) throw std::bad_alloc();
    return block;
}

void releasePageBlock(void* block, size_t) {
    VirtualFree(block, 0, MEM_RELEASE);
}

} // namespace vorn
