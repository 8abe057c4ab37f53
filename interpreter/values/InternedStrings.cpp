/*
 * Maps a name id to one shared STRING value, made on first request and never freed. Ids index
 * chunks of 4096 atomic slots. A reader checks the chunk and slot without locking, and takes the
 * lock only on a miss.
 */
#include "values/InternedStrings.h"

#include <atomic>
#include <mutex>

namespace vorn {
namespace {

constexpr size_t kChunk = 4096;
constexpr size_t kMaxChunks = 1 << 16;

struct Table {
    std::mutex guard;
    std::atomic<std::atomic<const Value*>*> chunks[kMaxChunks] = {};
};

Table& table() {
    static Table* instance = new Table(); // never destroyed: threads may outlive main
    return *instance;
}

const Value& emptyString() {
    static const Value* empty = new Value(std::string_view());
    return *empty;
}

} // namespace

const Value& internedString(NameId id) {
    size_t chunkIndex = id / kChunk;
    // Ids past the table's last chunk get the shared empty STRING.
    if (chunkIndex >= kMaxChunks) return emptyString();
    Table& t = table();
    std::atomic<const Value*>* chunk = t.chunks[chunkIndex].load(std::memory_order_acquire);
    if (chunk) {
        if (const Value* value = chunk[id % kChunk].load(std::memory_order_acquire)) return *value;
    }
    std::lock_guard lock(t.guard);
    // Reloaded under the lock, because another thread may have made the chunk or the value since
    // the unlocked check.
    chunk = t.chunks[chunkIndex].load(std::memory_order_relaxed);
    if (!chunk) {
        chunk = new std::atomic<const Value*>[kChunk]();
        t.chunks[chunkIndex].store(chunk, std::memory_order_release);
    }
    const Value* value = chunk[id % kChunk].load(std::memory_order_relaxed);
    if (!value) {
        value = new Value(Value::internedName(nameText(id), id));
        chunk[id % kChunk].store(value, std::memory_order_release);
    }
    return *value;
}

} // namespace vorn
