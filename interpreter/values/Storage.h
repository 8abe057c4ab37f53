// The shared storage behind values: string buffers, arrays and dictionaries.
// Arrays and dictionaries are registered in the StorageRegistry while alive,
// so that a bare pointer (_restore) is adopted only when it names live storage.
#pragma once

#include "values/EntryArena.h"
#include "values/FastPaths.h"
#include "values/ObjectShape.h"
#include "values/Value.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

namespace vorn {

// The first bytes of a text, up to eight, as one number whose order is theirs:
// the first byte most significant, missing bytes zero. Reads only the text's
// own bytes (a shorter one is read in overlapping pieces).
inline uint64_t leadingBytes(std::string_view text) {
    const char* bytes = text.data();
    size_t size = text.size();
    auto bigEndian = [](auto word) {
        if constexpr (std::endian::native == std::endian::little) {
            if constexpr (sizeof(word) == 8) return __builtin_bswap64(word);
            else return __builtin_bswap32(word);
        }
        return word;
    };
    if (size >= 8) {
        uint64_t word;
        std::memcpy(&word, bytes, 8);
        return bigEndian(word);
    }
    if (size >= 4) {
        // The first four bytes and the last four (the same bytes where they overlap).
        uint32_t head, tail;
        std::memcpy(&head, bytes, 4);
        std::memcpy(&tail, bytes + size - 4, 4);
        return (uint64_t{bigEndian(head)} << 32) | (uint64_t{bigEndian(tail)} << (8 * (8 - size)));
    }
    if (size == 0) return 0;
    // The first, middle and last byte cover one to three bytes.
    auto byteAt = [&](size_t i) { return uint64_t{static_cast<unsigned char>(bytes[i])} << (56 - 8 * i); };
    return byteAt(0) | byteAt(size / 2) | byteAt(size - 1);
}

// Byte-wise order of two texts, bytes unsigned, a proper prefix first, given
// their leadingBytes.
inline bool stringKeyLess(std::string_view x, uint64_t xLead, std::string_view y, uint64_t yLead) {
    if (x.data() == y.data() && x.size() == y.size()) return false; // one shared buffer
    // Keys usually differ within their first eight bytes: decided by one
    // comparison of numbers. Equal leading numbers with a text of at most
    // eight bytes mean that the shorter text is a prefix of the other.
    if (xLead != yLead) return xLead < yLead;
    if (x.size() <= 8 || y.size() <= 8) return x.size() < y.size();
    return x.substr(8) < y.substr(8);
}

inline bool stringKeyLess(std::string_view x, std::string_view y) {
    return stringKeyLess(x, leadingBytes(x), y, leadingBytes(y));
}

// A STRING key's text for searching, its leading bytes taken once for the
// whole descent.
struct TextKey {
    explicit TextKey(std::string_view key) : text(key), lead(leadingBytes(key)) {}
    std::string_view text;
    uint64_t lead;
};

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
    // A STRING key against a TextKey orders exactly as two STRING keys would.
    bool operator()(const Value& a, const TextKey& b) const {
        if (!a.is(ValueType::String)) return a.type() < ValueType::String;
        std::string_view text = a.str();
        return stringKeyLess(text, leadingBytes(text), b.text, b.lead);
    }
    bool operator()(const TextKey& a, const Value& b) const {
        if (!b.is(ValueType::String)) return ValueType::String < b.type();
        std::string_view text = b.str();
        return stringKeyLess(a.text, a.lead, text, leadingBytes(text));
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

// A walk that remembers its place in a dictionary by the entry alone, without
// a copy of the entry's key (a dictionary iterator in the common walk). A
// dictionary has at most one; it is told before any entry is removed and
// then copies the key, so that it can find its place again by key whatever
// was removed. Threads take turns at running scripts (ScriptTurn.h), so a
// removal on another thread tells the walk just as one on its own would.
class KeylessWalk {
public:
    // Copies the key of the entry and stops going without one.
    virtual void keepKey() = 0;

protected:
    KeylessWalk() = default;
    ~KeylessWalk() = default;
    KeylessWalk(const KeylessWalk&) = delete;
    KeylessWalk& operator=(const KeylessWalk&) = delete;
};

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
    // The walk whose place here is an entry without a copy of its key, or null.
    KeylessWalk* keylessWalk = nullptr;
    // Called before any entry is removed, while the entries still live.
    void beforeRemoval() {
        if (keylessWalk) keylessWalk->keepKey();
    }

    // find, remembering where keys with an interned name's text were found:
    // an object's fields are looked up by member names again and again.
    Map::iterator findKey(const Value& key);
    // findKey for `key`, an interned name with the text `text`. `hint` is a
    // position in the remembered entries where the caller found the same name
    // before, in this storage or another one; it is updated to where the name
    // is remembered here.
    Map::iterator findName(const StringRep* text, const Value& key, uint32_t& hint);
    // The remembered entry at `position` when it is the one of `text`, else null.
    const Map::iterator* knownEntry(uint32_t position, const StringRep* text) const {
        if (knownRemovals_ != removals || position >= knownCount_ || known_[position].text != text ||
            !fastPaths())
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

    // An object made by a class body starts with a shape: while it has one,
    // its members are the shape's (methods held by the shape, fields in the
    // slots) and `entries` is empty. Whatever looks at it as a dictionary
    // goes through Value::dict(), which first moves the members into
    // `entries` for good (materialize); the paths of member access that know
    // shapes use the members where they are.
    // Only the storage of an object (ObjectStorage, made by Value::makeObject)
    // ever has a shape, and with it the slots.
    const ObjectShape* shape = nullptr;
    inline Value& slot(uint32_t number);
    // The member `member` of the shape: a field's slot, or the method value
    // the shape holds.
    const Value& shapedMember(const ObjectShape::Member& member) {
        return member.isMethod ? member.method : slot(member.slot);
    }
    // Moves the shape's members into `entries`; the object has no shape after.
    void materialize();
    // The member `key` (of any kind) for reading, or null when absent; never
    // materializes.
    const Value* findMember(const Value& key);
    // The member `key` for writing in place, or null when absent; a method
    // held by the shape is first materialized.
    Value* writableMember(const Value& key);
    // The member `key` for storing a value, made when absent: a field of the
    // shape where it has or can take one, otherwise an entry.
    Value& memberFor(const Value& key);
    // Adds the method `definition` under `key` (an interned name) to a shaped
    // object; false when the object has no shape or cannot take the method
    // into it (the caller stores the method as an entry).
    bool addShapedMethod(const Value& key, const void* definition);
    // addShapedMethod without the key, for a method that the object's shape
    // took last time (ObjectShape::withKnownMethod); false otherwise.
    bool addKnownMethod(const void* definition) {
        const ObjectShape* next = shape ? shape->withKnownMethod(definition) : nullptr;
        if (!next) return false;
        takeShape(next);
        return true;
    }
    // Gives the object the shape `next`, its shape with one more member; a
    // new field gets its slot.
    inline void takeShape(const ObjectShape* next);
    // Whether this is the dictionary part of an ObjectStorage.
    bool holdsSlots() const { return holdsSlots_; }

    DictStorage() = default;

protected:
    explicit DictStorage(bool holdsSlots) : holdsSlots_(holdsSlots) {}

private:
    const bool holdsSlots_ = false;

    // The entries whose keys are interned names, in the order in which they
    // were first found or made here (the first kKnownKeys of them). Objects of
    // one class make and read their fields in one order, so a member is at the
    // same position in each of them: a caller that remembers the position
    // finds the member of any of them with one comparison. Entries never move
    // while nothing is removed, so the list holds while `knownRemovals_`
    // equals `removals`.
    struct KnownKey {
        const StringRep* text = nullptr;
        Map::iterator entry;
    };
    static constexpr uint32_t kKnownKeys = 8;
    // Whether the list may be used now; empties it when it no longer holds.
    bool knownKeysUsable() {
        if (!fastPaths()) return false;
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

// The storage of an object: a dictionary with the slots of its shape's
// fields. Plain dictionaries carry no slots.
struct ObjectStorage final : DictStorage {
    ObjectStorage() : DictStorage(true) {}

    static constexpr uint32_t kInlineSlots = 4;
    Value inlineSlots[kInlineSlots];
    std::vector<Value> moreSlots;
    void growSlots(uint32_t count);
    // Releases the values of the first `count` slots (all a shape of
    // `count` fields uses) and the slots beyond the inline ones.
    void releaseSlots(uint32_t count);
};

inline Value& DictStorage::slot(uint32_t number) {
    auto* object = static_cast<ObjectStorage*>(this);
    return number < ObjectStorage::kInlineSlots ? object->inlineSlots[number]
                                                : object->moreSlots[number - ObjectStorage::kInlineSlots];
}

inline void DictStorage::takeShape(const ObjectShape* next) {
    if (next->slotCount() > ObjectStorage::kInlineSlots) static_cast<ObjectStorage*>(this)->growSlots(next->slotCount());
    shape = next;
}

inline DictStorage::Map::iterator DictStorage::findName(const StringRep* text, const Value& key, uint32_t& hint) {
    if (!knownKeysUsable()) return entries.find(key);
    if (hint < knownCount_ && known_[hint].text == text) return known_[hint].entry;
    return findUnknown(text, key, hint);
}

inline DictStorage::Map::iterator DictStorage::findKey(const Value& key) {
    const StringRep* text = key.permanentText();
    if (!text) {
        if (key.is(ValueType::Int)) return entries.find(IntKey{key.intValue()});
        if (!key.is(ValueType::String)) return entries.find(key);
        return entries.find(TextKey(key.str()));
    }
    uint32_t hint = 0;
    return findName(text, key, hint);
}

inline Value& DictStorage::entryFor(const Value& key) {
    const StringRep* text = key.permanentText();
    if (!text) {
        // One descent finds the entry or the place where it goes.
        Map::iterator place = key.is(ValueType::String) ? entries.lower_bound(TextKey(key.str()))
                              : key.is(ValueType::Int)  ? entries.lower_bound(IntKey{key.intValue()})
                                                        : entries.lower_bound(key);
        if (place != entries.end() && !KeyLess()(key, place->first)) return place->second;
        return entries.emplace_hint(place, key, Value())->second;
    }
    uint32_t hint = 0;
    auto found = findName(text, key, hint);
    if (found != entries.end()) return found->second;
    found = entries.emplace(key, Value()).first;
    if (knownKeysUsable()) remember(text, found);
    return found->second;
}

inline void DictStorage::clearEntries() {
    beforeRemoval();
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
