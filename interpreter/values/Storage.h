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
    // findKey for `key`, an interned name with the text `text`. `hint` is a
    // position in the remembered entries where the caller found the same name
    // before, in this storage or another one; it is updated to where the name
    // is remembered here.
    Map::iterator findName(const StringRep* text, const Value& key, uint32_t& hint);
    // The remembered entry at `position` when it is the one of `text`, else
    // null (and always null while script threads run).
    const Map::iterator* knownEntry(uint32_t position, const StringRep* text) const {
        if (gScriptThreadsStarted.load(std::memory_order_relaxed) || knownRemovals_ != removals ||
            position >= knownCount_ || known_[position].text != text)
            return nullptr;
        return &known_[position].entry;
    }
    // The entry of `key`, inserted (UNDEFINED) when absent.
    Value& entryFor(const Value& key);
    // Removes every entry. The entries are released after the dictionary is
    // already empty; the caller holds a reference to the storage.
    void clearEntries();
    // Prepares room for `count` entries in an empty dictionary.
    void expectEntries(size_t count) { arena_.expect(count); }

private:
    // The entries whose keys are interned names, in the order in which they
    // were first found or made here (the first kKnownKeys of them). Objects of
    // one class make and read their fields in one order, so a member is at the
    // same position in each of them: a caller that remembers the position
    // finds the member of any of them with one comparison. Entries never move
    // while nothing is removed, so the list holds while `knownRemovals_`
    // equals `removals`. Used only while no script thread runs.
    struct KnownKey {
        const StringRep* text = nullptr;
        Map::iterator entry;
    };
    static constexpr uint32_t kKnownKeys = 8;
    // Whether the list may be used now; empties it when it no longer holds.
    bool knownKeysUsable() {
        if (gScriptThreadsStarted.load(std::memory_order_relaxed)) return false;
        if (knownRemovals_ != removals) {
            knownCount_ = 0;
            knownRemovals_ = removals;
        }
        return true;
    }
    Map::iterator findUnknown(const StringRep* text, const Value& key, uint32_t& hint);
    uint32_t remember(const StringRep* text, Map::iterator entry);

    KnownKey known_[kKnownKeys];
    uint64_t knownRemovals_ = 0;
    uint32_t knownCount_ = 0;
};

inline DictStorage::Map::iterator DictStorage::findName(const StringRep* text, const Value& key, uint32_t& hint) {
    if (!knownKeysUsable()) return entries.find(key);
    if (hint < knownCount_ && known_[hint].text == text) return known_[hint].entry;
    return findUnknown(text, key, hint);
}

inline DictStorage::Map::iterator DictStorage::findKey(const Value& key) {
    const StringRep* text = key.permanentText();
    if (!text) return entries.find(key);
    uint32_t hint = 0;
    return findName(text, key, hint);
}

inline Value& DictStorage::entryFor(const Value& key) {
    const StringRep* text = key.permanentText();
    if (!text) return entries[key]; // one descent finds or inserts
    uint32_t hint = 0;
    auto found = findName(text, key, hint);
    if (found != entries.end()) return found->second;
    found = entries.emplace(key, Value()).first;
    if (knownKeysUsable()) remember(text, found);
    return found->second;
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
