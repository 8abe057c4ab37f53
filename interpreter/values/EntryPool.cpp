#include "values/EntryPool.h"

#include <array>
#include <cstddef>
#include <mutex>
#include <new>

namespace vorn {

#ifndef VORN_SANITIZED
namespace {

struct FreeEntry {
    FreeEntry* next;
};

constexpr size_t kBlockBytes = 64 * 1024;
constexpr size_t kGrain = alignof(std::max_align_t);
constexpr size_t kLargestEntry = 256; // larger ones come from the general allocator
constexpr size_t kSizeClasses = kLargestEntry / kGrain + 1;

size_t sizeClass(size_t size) { return (size + kGrain - 1) / kGrain; }

// Entries handed over by threads that ended, by size class.
std::mutex sharedLock;
std::array<FreeEntry*, kSizeClasses> sharedEntries{};

// One size class of one thread: its free entries and the uncarved rest of
// its current block.
struct Entries {
    FreeEntry* free = nullptr;
    char* next = nullptr;
    char* end = nullptr;

    void push(void* entry) {
        auto* node = static_cast<FreeEntry*>(entry);
        node->next = free;
        free = node;
    }
};

struct ThreadEntries {
    std::array<Entries, kSizeClasses> classes;
    ~ThreadEntries();
};

thread_local ThreadEntries tlsEntries;
// Set once this thread's lists are handed over: entries freed later in the
// thread's exit (by other thread-local storage) are left alone, and later
// ones come from the general allocator.
thread_local bool tlsEntriesGone = false;

ThreadEntries::~ThreadEntries() {
    tlsEntriesGone = true;
    std::lock_guard<std::mutex> lock(sharedLock);
    for (size_t index = 1; index < kSizeClasses; ++index) {
        Entries& entries = classes[index];
        // The uncarved rest goes on the list too, and the list to the shared one.
        for (size_t slot = index * kGrain; entries.next && entries.next + slot <= entries.end; entries.next += slot)
            entries.push(entries.next);
        if (!entries.free) continue;
        FreeEntry* last = entries.free;
        while (last->next) last = last->next;
        last->next = sharedEntries[index];
        sharedEntries[index] = entries.free;
        entries.free = nullptr;
    }
}

} // namespace
#endif

void* EntryPool::take(size_t size) {
#ifndef VORN_SANITIZED
    size_t index = sizeClass(size);
    if (index < kSizeClasses) {
        // Any entry of a class may serve any size of the class later.
        size_t slot = index * kGrain;
        if (tlsEntriesGone) return ::operator new(slot);
        Entries& entries = tlsEntries.classes[index];
        bool carvable = entries.next && entries.next + slot <= entries.end;
        if (!entries.free && !carvable) {
            std::lock_guard<std::mutex> lock(sharedLock);
            entries.free = sharedEntries[index];
            sharedEntries[index] = nullptr;
        }
        if (FreeEntry* entry = entries.free) {
            entries.free = entry->next;
            return entry;
        }
        if (!carvable) {
            entries.next = static_cast<char*>(::operator new(kBlockBytes));
            entries.end = entries.next + kBlockBytes;
        }
        void* entry = entries.next;
        entries.next += slot;
        return entry;
    }
#endif
    return ::operator new(size);
}

void EntryPool::give(void* entry, size_t size) {
#ifndef VORN_SANITIZED
    size_t index = sizeClass(size);
    if (index < kSizeClasses) {
        // Pooled memory is never handed to the general allocator.
        if (!tlsEntriesGone) tlsEntries.classes[index].push(entry);
        return;
    }
#endif
    ::operator delete(entry, size);
}

} // namespace vorn
