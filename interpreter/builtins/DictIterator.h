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
// dictionary meanwhile; the hold ends when the walk reaches its end.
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

class DictIteratorCell final : public HandleCell {
  public:
    using Entry = DictStorage::Map::iterator;

    // The operations take the dictionary they work on as a DICT value with
    // storage (the receiver of the method call).

    // A new forward iterator at the first entry (the end of an empty dictionary).
    static Value begin(const Value& dictionary);
    // A new reverse iterator at the end position, designating the last entry.
    static Value rbegin();
    // The cell behind `value` when it is a dictionary iterator, else null.
    static DictIteratorCell* of(const Value& value);

    // Whether the position is the end position, or the first position.
    bool atEnd(const Value& dictionary);
    bool atFirst(const Value& dictionary);
    // One step in the iterator's direction. Forward: at the end it stays.
    // Reverse: from the first position it goes round to the end position.
    void advance(const Value& dictionary);
    // The designated entry, or dict.entries.end() when there is none.
    Entry designated(const Value& dictionary);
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
    // The first entry whose key is not less than key_, and whether it is key_'s own.
    Entry locate(const Value& dictionary, bool& exact);
    Entry position(const Value& dictionary);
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
    uint64_t cachedVersion_ = 0;
    Entry cachedEntry_{};
};

} // namespace vorn
