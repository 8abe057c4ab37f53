/*
 * Holds addresses in a power-of-two array with linear probing, where kEmpty ends a probe and
 * kRemoved marks an erased slot that probes pass over. insert keeps no more than half the slots
 * filled by rehashing first, either to grow or only to sweep out removed marks.
 */
#include "values/PointerSet.h"

namespace vorn {

// Addresses of heap blocks share their low bits: mix before taking a slot.
size_t PointerSet::slotOf(uintptr_t key) const {
    // Drops the four low bits and multiplies to spread nearby addresses, then masks bits 20 and up
    // to the table size.
    uint64_t mixed = static_cast<uint64_t>(key >> 4) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(mixed >> 20) & (slots_.size() - 1);
}

void PointerSet::rehash(size_t capacity) {
    std::vector<uintptr_t> old;
    old.swap(slots_);
    slots_.assign(capacity, kEmpty);
    live_ = 0;
    filled_ = 0;
    for (uintptr_t key : old)
        if (key != kEmpty && key != kRemoved) insert(reinterpret_cast<const void*>(key));
}

void PointerSet::insert(const void* pointer) {
    if ((filled_ + 1) * 2 > slots_.size()) {
        // Grow when mostly live; when mostly removed marks, just sweep them out.
        size_t capacity = slots_.empty() ? 64 : slots_.size();
        // With 64 slots and 32 filled, 10 live entries stay at 64 slots and lose 22 marks, while
        // 20 live entries (84 > 64) double the table to 128.
        if ((live_ + 1) * 4 > capacity) capacity *= 2;
        rehash(capacity);
    }
    auto key = reinterpret_cast<uintptr_t>(pointer);
    size_t mask = slots_.size() - 1;
    size_t reuse = slots_.size();
    // The half-full rule guarantees an empty slot, so the loop ends. The first removed mark found
    // is reused, but probing goes on to that empty slot so a key already present is not added
    // twice.
    for (size_t slot = slotOf(key);; slot = (slot + 1) & mask) {
        uintptr_t held = slots_[slot];
        if (held == key) return;
        if (held == kRemoved && reuse == slots_.size()) reuse = slot;
        if (held == kEmpty) {
            if (reuse != slots_.size()) {
                slots_[reuse] = key;
            } else {
                slots_[slot] = key;
                ++filled_;
            }
            ++live_;
            return;
        }
    }
}

void PointerSet::erase(const void* pointer) {
    if (slots_.empty()) return;
    auto key = reinterpret_cast<uintptr_t>(pointer);
    size_t mask = slots_.size() - 1;
    for (size_t slot = slotOf(key);; slot = (slot + 1) & mask) {
        uintptr_t held = slots_[slot];
        if (held == kEmpty) return;
        if (held == key) {
            // Emptying the slot would break the probe chains of keys placed after it.
            slots_[slot] = kRemoved;
            --live_;
            return;
        }
    }
}

bool PointerSet::contains(const void* pointer) const {
    if (slots_.empty()) return false;
    auto key = reinterpret_cast<uintptr_t>(pointer);
    // These addresses equal the marker values and could match an empty or removed slot.
    if (key == kEmpty || key == kRemoved) return false;
    size_t mask = slots_.size() - 1;
    for (size_t slot = slotOf(key);; slot = (slot + 1) & mask) {
        uintptr_t held = slots_[slot];
        if (held == kEmpty) return false;
        if (held == key) return true;
    }
}

} // namespace vorn
