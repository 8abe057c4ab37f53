#include "parser/NameTable.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace vorn {
namespace {

// Texts live in a deque so that references stay valid while it grows; the
// id -> text table is a chunked array so that readers need no lock.
struct Table {
    std::mutex guard;
    std::unordered_map<std::string_view, NameId> ids;
    std::deque<std::string> texts;
    static constexpr size_t kChunk = 4096;
    static constexpr size_t kMaxChunks = 1 << 16;
    using Chunk = std::atomic<const std::string*>;
    std::atomic<Chunk*> chunks[kMaxChunks] = {};

    Table() { texts.emplace_back(); }
};

Table& table() {
    static Table* instance = new Table(); // never destroyed: threads may outlive main
    return *instance;
}

const std::string kEmpty;

} // namespace

NameId internName(std::string_view text) {
    if (text.empty()) return 0;
    Table& t = table();
    std::lock_guard lock(t.guard);
    auto found = t.ids.find(text);
    if (found != t.ids.end()) return found->second;
    NameId id = static_cast<NameId>(t.texts.size());
    const std::string& stored = t.texts.emplace_back(text);
    size_t chunk = id / Table::kChunk;
    if (chunk >= Table::kMaxChunks) return 0; // cannot happen with any real program
    Table::Chunk* slots = t.chunks[chunk].load(std::memory_order_relaxed);
    if (!slots) {
        slots = new Table::Chunk[Table::kChunk]();
        t.chunks[chunk].store(slots, std::memory_order_release);
    }
    slots[id % Table::kChunk].store(&stored, std::memory_order_release);
    t.ids.emplace(stored, id);
    return id;
}

const std::string& nameText(NameId id) {
    if (id == 0) return kEmpty;
    Table& t = table();
    if (id / Table::kChunk >= Table::kMaxChunks) return kEmpty;
    Table::Chunk* chunk = t.chunks[id / Table::kChunk].load(std::memory_order_acquire);
    if (!chunk) return kEmpty;
    const std::string* text = chunk[id % Table::kChunk].load(std::memory_order_acquire);
    return text ? *text : kEmpty;
}

NameId selfNameId() {
    static const NameId id = internName("self");
    return id;
}

const NameId kSelfNameId = selfNameId();

} // namespace vorn
