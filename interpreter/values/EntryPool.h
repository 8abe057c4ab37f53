// Memory for the entries of dictionaries and sets. Each is a tree node of a
// small fixed size, so nodes are carved from large blocks instead of being
// allocated one by one: that saves the general allocator's header and
// rounding (a sixth of a dictionary entry) and most of its work. A freed
// entry goes on the freeing thread's list for its size; a thread that ends
// hands its lists to shared ones, which a thread without free entries of a
// size takes before carving a new block. Blocks are kept for the life of the
// process. Sanitised builds allocate each entry on its own, so that every use
// after free is seen.
#pragma once

#include <cstddef>
#include <memory>

namespace vorn {

namespace EntryPool {
// Memory for one entry of `size` bytes, given back with the same size.
void* take(size_t size);
void give(void* entry, size_t size);
} // namespace EntryPool

// The allocator of dictionary maps and sets: single nodes from the pool,
// anything else (never asked for by a tree) from the general allocator.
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
