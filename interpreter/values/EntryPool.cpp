#include "values/EntryPool.h"

#include <cstddef>
#include <mutex>
#include <new>

namespace vorn {
namespace {

struct FreeEntry {
    FreeEntry* next;
};

constexpr size_t kBlockBytes = 64 * 1024;

// Entries handed over by threads that ended.
std::mutex sharedLock;
FreeEntry* sharedEntries = nullptr;

size_t slotSize(size_t size) {
    constexpr size_t align = alignof(std::max_align_t);
    size_t rounded = (size + align - 1) / align * align;
    return rounded < sizeof(FreeEntry) ? sizeof(FreeEntry) : rounded;
}

struct ThreadEntries {
    FreeEntry* free = nullptr;
    char* next = nullptr; // the uncarved rest of the current block
    char* end = nullptr;
    size_t slot = 0;      // the size carved, once known

    ~ThreadEntries();
    void push(void* entry) {
        auto* node = static_cast<FreeEntry*>(entry);
        node->next = free;
        free = node;
    }
};

thread_local ThreadEntries tlsEntries;
// Set once this thread's list is handed over: entries freed later in the
// thread's exit (by other thread-local storage) are left alone, and later
// ones come from the general allocator.
thread_local bool tlsEntriesGone = false;

ThreadEntries::~ThreadEntries() {
    tlsEntriesGone = true;
    // The uncarved rest goes on the list too, and the list to the shared one.
    for (; slot > 0 && next + slot <= end; next += slot) push(next);
    if (!free) return;
    FreeEntry* last = free;
    while (last->next) last = last->next;
    std::lock_guard<std::mutex> lock(sharedLock);
    last->next = sharedEntries;
    sharedEntries = free;
    free = nullptr;
}

} // namespace

void* EntryPool::take(size_t size) {
#ifdef VORN_SANITIZED
    return ::operator new(size);
#else
    if (tlsEntriesGone) return ::operator new(size);
    ThreadEntries& entries = tlsEntries;
    if (!entries.free && entries.next + entries.slot > entries.end) {
        std::lock_guard<std::mutex> lock(sharedLock);
        entries.free = sharedEntries;
        sharedEntries = nullptr;
    }
    if (FreeEntry* entry = entries.free) {
        entries.free = entry->next;
        return entry;
    }
    size_t slot = slotSize(size);
    if (!entries.next || entries.next + slot > entries.end) {
        entries.next = static_cast<char*>(::operator new(kBlockBytes));
        entries.end = entries.next + kBlockBytes;
    }
    entries.slot = slot;
    void* entry = entries.next;
    entries.next += slot;
    return entry;
#endif
}

void EntryPool::give(void* entry, size_t size) {
#ifdef VORN_SANITIZED
    ::operator delete(entry, size);
#else
    (void)size;
    if (!tlsEntriesGone) tlsEntries.push(entry);
#endif
}

} // namespace vorn
