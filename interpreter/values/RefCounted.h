// Reference counts shared by strings, containers and iterator
// cells. Until the first script thread starts, counts change with plain loads
// and stores (a single thread owns everything); from then on with atomic
// read-modify-write operations. The switch happens on the creating thread
// before the new thread runs, so no count is ever changed both ways at once.
// It decides only how counts change, never what a program computes.
#pragma once

#include <atomic>
#include <cstdint>

namespace vorn {

extern std::atomic<bool> gScriptThreadsStarted;

// Called before the first script thread is started (or native code that may
// call back from threads of its own is loaded); from then on threads also
// take turns at running scripts (ScriptTurn.h).
void markScriptThreadsStarted();

struct RefCounted {
    std::atomic<uint32_t> refs{1};
};

inline void retainRef(RefCounted* object) {
    if (!gScriptThreadsStarted.load(std::memory_order_relaxed))
        object->refs.store(object->refs.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    else
        object->refs.fetch_add(1, std::memory_order_relaxed);
}

// Drops one reference; true when it was the last one.
inline bool dropRef(RefCounted* object) {
    if (!gScriptThreadsStarted.load(std::memory_order_relaxed)) {
        uint32_t left = object->refs.load(std::memory_order_relaxed) - 1;
        object->refs.store(left, std::memory_order_relaxed);
        return left == 0;
    }
    return object->refs.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

// Adds a reference only while the count is not zero (a storage whose last
// holder is being released cannot be revived). Used when adopting by pointer.
inline bool retainIfAlive(RefCounted* object) {
    uint32_t count = object->refs.load(std::memory_order_relaxed);
    while (count != 0) {
        if (object->refs.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

inline bool isUniquelyOwned(const RefCounted* object) {
    return object->refs.load(std::memory_order_acquire) == 1;
}

} // namespace vorn
