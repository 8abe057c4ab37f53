// A set of addresses with open addressing: insertion and removal without any
// allocation in the steady state. The storage registry keeps every live array
// and dictionary here, and every container made or freed passes through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn {

class PointerSet {
public:
    void insert(const void* pointer);
    void erase(const void* pointer);
    bool contains(const void* pointer) const;
    size_t size() const { return live_; }

private:
    static constexpr uintptr_t kEmpty = 0;
    static constexpr uintptr_t kRemoved = 1; // a slot that once held an entry

    size_t slotOf(uintptr_t key) const;
    void rehash(size_t capacity);

    std::vector<uintptr_t> slots_;
    size_t live_ = 0;
    size_t filled_ = 0; // live entries and removed marks
};

} // namespace vorn
