// Dictionary iterators: a HANDLE (kind DictIterator, marked "iterator" or
// "reverse_iterator") whose counted cell holds one place in a dictionary.
// Copies of the HANDLE share the cell, so moving one copy moves them all; the
// cell is freed with its last holder.
//
// The cell remembers its place by key, never by a bare map node, so it stays
// safe whatever happens to the dictionary in between: entries removed by other
// means, entries inserted during a walk, use with another dictionary, or a
// dictionary freed while the iterator lives. A remembered map node speeds up
// the common walk (each step O(1)); it is trusted only while the dictionary
// in use is the one it came from and has had no removal since, and otherwise
// the place is found again by key (O(log n)). While a node is remembered the
// cell holds its dictionary, so that the address cannot pass to a new
// dictionary meanwhile; the hold ends when the walk reaches its end. In the
// common walk the cell does not even copy the key of each entry it steps to:
// it is its dictionary's keyless walk (Storage.h), and copies the key only
// when an entry of that dictionary is about to be removed or when it is used
// with another dictionary.
//
// Places. A forward iterator designates the entry with its key, or is at the
// end. A reverse iterator designates the entry with its key; at the end
// position (where rbegin puts it) it designates the last entry; at the first
// position it designates nothing and its walk is over. When the designated
// entry was removed by other means, the iterator designates nothing but keeps
// its place between that key's neighbours: get gives no result, next moves to
// the neighbour in its direction, and end/rend answer whether any entry is
// left in that direction. So every walk ends and visits each remaining entry
// at most once.
#pragma once

#include "values/Storage.h"

#include <cstdint>

namespace vorn {

class DictIteratorCell final : public HandleCell, private KeylessWalk {
  public:
    using Entry = DictStorage::Map::iterator;

    // The operations take the dictionary they work on as a DICT value with
    // storage (the receiver of the method call). Each answers at once from
    // the remembered node when it may be trusted, and otherwise finds the
    // place again by key.

    // A new forward iterator at the first entry (the end of an empty dictionary).
    static Value begin(const Value& dictionary);
    // A new reverse iterator at the end position, designating the last entry.
    static Value rbegin();
    // The cell behind `value` when it is a dictionary iterator, else null.
    static DictIteratorCell* of(const Value& value) {
        if (!value.is(ValueType::Handle) || value.handleKind() != HandleKind::DictIterator) return nullptr;
        // A counted handle's payload is the address of its cell's reference count.
        return static_cast<DictIteratorCell*>(static_cast<RefCounted*>(value.handle()));
    }

    // Whether the position is the end position, or the first position.
    bool atEnd(const Value& dictionary) {
        // A remembered node is an entry: a forward position there is not the end.
        if (!reverse_ && remembers(dictionary)) return false;
        return position(dictionary) == dictionary.dict()->entries.end();
    }
    bool atFirst(const Value& dictionary) {
        // A reverse position is after the entry it designates, so not the first.
        if (reverse_ && remembers(dictionary)) return false;
        return position(dictionary) == dictionary.dict()->entries.begin();
    }
    // One step in the iterator's direction. Forward: at the end it stays.
    // Reverse: from the first position it goes round to the end position.
    void advance(const Value& dictionary) {
        if (remembers(dictionary)) return stepFromNode(*dictionary.dict());
        advanceByKey(dictionary);
    }
    // The designated entry, or dict.entries.end() when there is none.
    Entry designated(const Value& dictionary) {
        if (remembers(dictionary)) return cachedEntry_;
        return designatedByKey(dictionary);
    }
    // Steps past the designated entry and removes it; without one, only steps
    // on (unless at the end of its walk), so a loop of erases always ends.
    void eraseDesignated(const Value& dictionary);

  private:
    enum class Place : uint8_t {
        AtKey, // designates the entry with key_ (or the gap where it was)
        End,   // the end position
        First, // the first position (reverse iterators only)
    };

    explicit DictIteratorCell(bool reverse, Place place) : reverse_(reverse), place_(place) {}
    ~DictIteratorCell() override { goOnWithKey(); }
    // Whether the remembered node is key_'s entry in `dictionary`: the cell
    // designates an entry, remembers a node of this dictionary, and nothing
    // was removed from it since.
    bool remembers(const Value& dictionary) const {
        const DictStorage* dict = dictionary.dict();
        return place_ == Place::AtKey && cachedDict_ == dict && cachedVersion_ == dict->removals;
    }
    Entry designatedByKey(const Value& dictionary);
    // advance from the remembered node, current in `dict`: its neighbour in
    // the same dictionary, so the cell goes on remembering. The cell does
    // without a copy of the key where it can (KeylessWalk).
    void stepFromNode(DictStorage& dict) {
        Entry neighbour = cachedEntry_;
        if (!reverse_) {
            if (++neighbour == dict.entries.end()) return moveToPlace(Place::End);
        } else {
            if (neighbour == dict.entries.begin()) return moveToPlace(Place::First);
            --neighbour;
        }
        cachedEntry_ = neighbour;
        if (keyless_) return;
        if (fastPaths()) return goWithoutKey(dict);
        key_ = neighbour->first;
    }
    // Makes the cell dictionary `dict`'s keyless walk, which it remembers a
    // node of.
    void goWithoutKey(DictStorage& dict);
    void keepKey() override;
    // Ends going without a key (whose copy is then out of date).
    void goOnWithKey();
    void advanceByKey(const Value& dictionary);
    // The first entry whose key is not less than key_, and whether it is key_'s own.
    Entry locate(const Value& dictionary, bool& exact);
    Entry position(const Value& dictionary);
    // Moves to `entry` of `dictionary`.
    void moveTo(const Value& dictionary, Entry entry);
    void moveToPlace(Place place);
    void remember(const Value& dictionary, Entry entry);
    void forget();

    bool reverse_;
    Place place_;
    Value key_;
    // The node of key_ as last seen in cachedOwner_'s storage, trusted while
    // that is the dictionary in use and its removal counter reads cachedVersion_.
    Value cachedOwner_;
    DictStorage* cachedDict_ = nullptr; // cachedOwner_'s storage, or null
    // key_ is not kept: cachedEntry_ is the entry, alive in cachedDict_,
    // whose keyless walk this cell is.
    bool keyless_ = false;
    uint64_t cachedVersion_ = 0;
    Entry cachedEntry_{};
};

} // namespace vorn
