// The shared storage behind values: string buffers, arrays and dictionaries.
// Arrays and dictionaries are registered in the StorageRegistry while alive,
// so that a bare pointer (_restore) is adopted only when it names live storage.
#pragma once

#include "values/EntryArena.h"
#include "values/Value.h"

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace vorn {

// Byte-wise order of two texts, bytes unsigned, a proper prefix first.
inline bool stringKeyLess(std::string_view x, std::string_view y) {
    if (x.data() == y.data() && x.size() == y.size()) return false; // one shared buffer
    // Keys usually differ in their first byte: decide that without a call.
    if (!x.empty() && !y.empty() && x[0] != y[0])
        return static_cast<unsigned char>(x[0]) < static_cast<unsigned char>(y[0]);
    return x < y;
}

// keyLess as a comparator; also compares a STRING key with plain text, so that
// the global dictionary can be searched by a variable's name without making a
// value.
// An INT key given by its number, for searching without a value.
struct IntKey {
    int32_t number;
};

struct KeyLess {
    using is_transparent = void;
    bool operator()(const Value& a, const Value& b) const {
        // Most keys are strings (member names, words) or INTs: decided here inline.
        if (a.is(ValueType::String) && b.is(ValueType::String)) return stringKeyLess(a.str(), b.str());
        if (a.is(ValueType::Int) && b.is(ValueType::Int)) return a.intValue() < b.intValue();
        return keyLess(a, b);
    }
    bool operator()(const Value& a, std::string_view b) const;
    bool operator()(std::string_view a, const Value& b) const;
    // An INT key against a number orders exactly as two INT keys would.
    bool operator()(const Value& a, IntKey b) const {
        return a.is(ValueType::Int) ? a.intValue() < b.number : a.type() < ValueType::Int;
    }
    bool operator()(IntKey a, const Value& b) const {
        return b.is(ValueType::Int) ? a.number < b.intValue() : ValueType::Int < b.type();
    }
};

struct ArrayStorage : RefCounted {
    std::vector<Value> items;
    // Set once the address was handed to a script (_getptr): such storage is
    // never reused for another array, so a stale pointer cannot adopt one.
    bool addressTaken = false;
};

// A number no other dictionary storage of this process has or had, so that a
// remembered position can never be mistaken for one in a later storage that
// happens to reuse a freed one's address.
uint64_t nextDictSerial();

struct DictStorage : RefCounted {
    using Map = std::map<Value, Value, KeyLess, EntryAllocator<std::pair<const Value, Value>>>;

private:
    EntryArena arena_; // before entries: their nodes live in it

public:
    // Never swapped with another storage's entries: each keeps its nodes in its own arena (EntryArena.h).
    Map entries{Map::allocator_type(&arena_)};
    // Changes whenever an entry is removed (erase, clear, swap of contents), so
    // that a remembered position can tell whether it is still valid.
    uint64_t removals = 0;
    const uint64_t serial = nextDictSerial();

    // find, remembering where keys with an interned name's text were found:
    // an object's fields are looked up by member names again and again.
    Map::iterator findKey(const Value& key);
    // The entry of `key`, inserted (UNDEFINED) when absent.
    Value& entryFor(const Value& key);
    // Removes every entry. The entries are released after the dictionary is
    // already empty; the caller holds a reference to the storage.
    void clearEntries();
    // Prepares room for `count` entries in an empty dictionary.
    void expectEntries(size_t count) { arena_.expect(count); }

private:
    // Entries are never moved by insertions, so a remembered entry stays valid
    // until something is removed. Used only while no script thread runs.
    struct RecentKey {
        const StringRep* text = nullptr;
        uint64_t removals = 0;
        Map::iterator entry;
    };
    static constexpr size_t kRecentKeys = 8;
    RecentKey* recentSlot(const StringRep* text) { return &recent_[text->internedId % kRecentKeys]; }
    RecentKey recent_[kRecentKeys];
};

inline DictStorage::Map::iterator DictStorage::findKey(const Value& key) {
    const StringRep* text = key.permanentText();
    if (!text || gScriptThreadsStarted.load(std::memory_order_relaxed)) return entries.find(key);
    RecentKey* slot = recentSlot(text);
    if (slot->text == text && slot->removals == removals) return slot->entry;
    auto found = entries.find(key);
    if (found != entries.end()) *slot = {text, removals, found};
    return found;
}

inline Value& DictStorage::entryFor(const Value& key) {
    if (!key.permanentText()) return entries[key]; // one descent finds or inserts
    auto found = findKey(key);
    if (found != entries.end()) return found->second;
    return entries.emplace(key, Value()).first->second;
}

inline void DictStorage::clearEntries() {
    Map removed(entries.get_allocator()); // the same arena, which outlives it
    removed.swap(entries);
    ++removals;
}

// The process-wide registry of live array and dictionary storage.
namespace StorageRegistry {
void registerArray(ArrayStorage* storage);
void registerDict(DictStorage* storage);
// Looks the pointer up and adds a reference when it names live storage.
ArrayStorage* adoptArray(const void* pointer);
DictStorage* adoptDict(const void* pointer);
// Live storage count (arrays + dictionaries); used by leak checks in tests.
size_t liveCount();
} // namespace StorageRegistry

} // namespace vorn
