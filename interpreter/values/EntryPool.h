// Memory for dictionary entries. Every entry of every dictionary is a map
// node of one size, so they are carved from large blocks instead of being
// allocated one by one: that saves the general allocator's header and
// rounding, a sixth of each entry. A freed entry goes on the freeing thread's
// list for its next entry; a thread that ends hands its list to a shared one,
// which a thread without free entries takes before carving a new block.
// Blocks are kept for the life of the process. Sanitised builds allocate each
// entry on its own, so that every use after free is seen.
#pragma once

#include <cstddef>
#include <memory>

namespace vorn {

namespace EntryPool {
// `size` is the one size of a dictionary entry; always the same in a process.
void* take(size_t size);
void give(void* entry, size_t size);
} // namespace EntryPool

// The allocator of dictionary maps: single nodes from the pool, anything
// else (never asked for by a map) from the general allocator.
template <class T>
struct EntryAllocator {
    using value_type = T;
    EntryAllocator() = default;
    template <class U>
    EntryAllocator(const EntryAllocator<U>&) {}

    T* allocate(size_t count) {
        if (count == 1) return static_cast<T*>(EntryPool::take(sizeof(T)));
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* pointer, size_t count) {
        if (count == 1)
            EntryPool::give(pointer, sizeof(T));
        else
            std::allocator<T>().deallocate(pointer, count);
    }
    template <class U>
    bool operator==(const EntryAllocator<U>&) const {
        return true;
    }
};

} // namespace vorn
