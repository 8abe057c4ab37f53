// Memory for the entries of one dictionary or set. Every entry is a tree node
// of one fixed size, so nodes are carved from blocks that belong to the
// container instead of being allocated one by one: that saves the general
// allocator's header and rounding on every entry (a sixth of a dictionary
// entry) and keeps a container's entries close together.
//
// Each new block holds half as many nodes as the container already has (at
// least two, at most kBlockBytes of them), or the number announced by expect()
// for a container whose size is known up front. A removed node goes on the
// arena's own free list for the next insertion; when the last node goes, all
// blocks are released, so a container cleared and filled again does not grow.
// Nothing is shared with other containers or threads: the arena lives and
// dies with its container and is guarded like the rest of it, so threads that
// come and go leave nothing behind. Sanitised builds allocate each node on its
// own, so that every use after free is still seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace vorn {

class EntryArena {
  public:
    static constexpr size_t kBlockBytes = 64 * 1024;

    EntryArena() = default;
    ~EntryArena() { releaseBlocks(); }
    EntryArena(const EntryArena&) = delete;
    EntryArena& operator=(const EntryArena&) = delete;

    // Sizes the first block for `count` nodes; no effect once a block exists.
    void expect(size_t count);
    // Memory for one node of `size` bytes, given back with the same size and alignment.
    void* take(size_t size, size_t alignment);
    void give(void* node, size_t size, size_t alignment);

    // For tests: nodes in use, and whether any block is held.
    size_t liveNodes() const { return live_; }
    bool holdsBlocks() const { return blocks_ != nullptr; }

  private:
    struct Block {
        Block* next; // older blocks
    };
    struct FreeNode {
        FreeNode* next;
    };
    // The link at the start of a block; nodes follow it, aligned to this.
    static constexpr size_t kHeaderBytes = sizeof(void*) > 8 ? sizeof(void*) : 8;

    bool servesSize(size_t size, size_t alignment);
    void addBlock();
    void releaseBlocks();

    Block* blocks_ = nullptr;  // newest first
    FreeNode* free_ = nullptr; // removed nodes
    char* carve_ = nullptr;    // nodes of the newest block are carved downwards from its end to here
    size_t live_ = 0;          // nodes handed out and not given back
    uint32_t nodeBytes_ = 0;   // the node size, set by the first take
    uint32_t firstBlockNodes_ = 0;
};

// The allocator of dictionary maps and sets: single nodes from the arena of
// the container, anything else (never asked for by a tree) from the general
// allocator. A default-made allocator has no arena and uses the general
// allocator throughout, and so does the copy of a container.
//
// Nodes belong to their container's arena, so the entries of two containers
// with different arenas must never be swapped or moved wholesale from one to
// the other (move assignment copies node by node, which is safe); a container
// is emptied by moving its entries into a local tree that shares the arena and
// lets them go while the arena lives.
template <class T>
struct EntryAllocator {
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::false_type;
    using propagate_on_container_swap = std::false_type;
    using is_always_equal = std::false_type;

    EntryArena* arena = nullptr;

    EntryAllocator() noexcept = default;
    explicit EntryAllocator(EntryArena* owner) noexcept : arena(owner) {}
    template <class U>
    EntryAllocator(const EntryAllocator<U>& other) noexcept : arena(other.arena) {}

    T* allocate(size_t count) {
        if (count == 1 && arena) return static_cast<T*>(arena->take(sizeof(T), alignof(T)));
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* pointer, size_t count) {
        if (count == 1 && arena)
            arena->give(pointer, sizeof(T), alignof(T));
        else
            std::allocator<T>().deallocate(pointer, count);
    }
    EntryAllocator select_on_container_copy_construction() const { return EntryAllocator(); }

    template <class U>
    bool operator==(const EntryAllocator<U>& other) const {
        return arena == other.arena;
    }
};

} // namespace vorn
