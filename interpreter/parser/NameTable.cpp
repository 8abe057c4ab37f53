#include "parser/NameTable.h"

#include <atomic>
#include <bit>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace vorn {
namespace {

// Texts live in a deque so that references stay valid while it grows. The
// id -> text table is a list of segments that double in size (ids below
// kFirstSegment in the first, the next 2 * kFirstSegment in the second...),
// each made when the first of its ids is: readers need no lock, and a
// program with few names costs few bytes.
struct Table {
    static constexpr size_t kFirstSegment = 256;
    static constexpr size_t kSegments = 32; // enough for every NameId
    using Slot = std::atomic<const std::string*>;

    std::mutex guard;
    std::unordered_map<std::string_view, NameId> ids;
    std::deque<std::string> texts;
    std::atomic<Slot*> segments[kSegments] = {};

    Table() { texts.emplace_back(); }
};

// Where id lives: its segment, and its place there.
struct SlotPlace {
    size_t segment;
    size_t index;
};

SlotPlace placeOf(NameId id) {
    size_t scaled = id / Table::kFirstSegment + 1;
    size_t segment = static_cast<size_t>(std::bit_width(scaled)) - 1;
    return {segment, id - Table::kFirstSegment * ((size_t(1) << segment) - 1)};
}

size_t segmentSize(size_t segment) {
    return Table::kFirstSegment << segment;
}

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
    SlotPlace place = placeOf(id);
    Table::Slot* slots = t.segments[place.segment].load(std::memory_order_relaxed);
    if (!slots) {
        slots = new Table::Slot[segmentSize(place.segment)]();
        t.segments[place.segment].store(slots, std::memory_order_release);
    }
    slots[place.index].store(&stored, std::memory_order_release);
    t.ids.emplace(stored, id);
    return id;
}

const std::string& nameText(NameId id) {
    if (id == 0) return kEmpty;
    SlotPlace place = placeOf(id);
    Table::Slot* slots = table().segments[place.segment].load(std::memory_order_acquire);
    if (!slots) return kEmpty;
    const std::string* text = slots[place.index].load(std::memory_order_acquire);
    return text ? *text : kEmpty;
}

NameId selfNameId() {
    static const NameId id = internName("self");
    return id;
}

const NameId kSelfNameId = selfNameId();

} // namespace vorn
