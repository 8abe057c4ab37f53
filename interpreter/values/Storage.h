// The shared storage behind values: string buffers, arrays and dictionaries.
// Arrays and dictionaries are registered in the StorageRegistry while alive,
// so that a bare pointer (_restore) is adopted only when it names live storage.
#pragma once

#include "values/Value.h"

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
struct KeyLess {
    using is_transparent = void;
    bool operator()(const Value& a, const Value& b) const {
        // Most keys are strings (member names, words): decided here inline.
        if (a.is(ValueType::String) && b.is(ValueType::String)) return stringKeyLess(a.str(), b.str());
        return keyLess(a, b);
    }
    bool operator()(const Value& a, std::string_view b) const;
    bool operator()(std::string_view a, const Value& b) const;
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
    using Map = std::map<Value, Value, KeyLess>;
    Map entries;
    // Changes whenever an entry is removed (erase, clear, swap of contents), so
    // that a remembered position can tell whether it is still valid.
    uint64_t removals = 0;
    const uint64_t serial = nextDictSerial();
};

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
