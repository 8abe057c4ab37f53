// Ordered sets of values for the set functions, and their iterators.
//
// A set is a HANDLE of kind Set, recorded as open in liveHandles from its
// creation until set_free; elements are ordered by the dictionary key order.
// An iterator is a HANDLE of kind SetIterator (marked "iterator_set") whose
// counted cell remembers its place: the set it belongs to and the element it
// stands on, by value, or the end. Like a dictionary iterator it never trusts
// a remembered position across a change of the set (an insertion may move
// elements too), so it stays safe while the set changes:
// an element removed by other means leaves the iterator in the gap, from
// where get yields nothing and next goes on to the following element. An
// iterator used with another set, or with a freed one, is a wrong argument.
#pragma once

#include "library/OrderedValues.h"

#include <cstdint>

namespace vorn {

struct ScriptSet {
    using Position = OrderedValues::Position;

    OrderedValues elements;
    // Changes whenever an element is added or removed (either may move other
    // elements), so a remembered position can tell whether it is still valid.
    uint64_t changes = 0;
    // Different for every set the process makes, even at a reused address.
    const uint64_t serial = nextSerial();

    // Inserts a copy of `value`; false when an equal
    // element was there.
    bool insert(const Value& value) {
        bool added = elements.insert(Value(value));
        if (added) ++changes;
        return added;
    }
    // The element equal to `value`, or the end.
    Position find(const Value& value) const { return elements.find(value); }
    // Removes the element at `element`; yields the position of the one that followed.
    Position erase(Position element) {
        ++changes;
        return elements.erase(element);
    }
    // Removes every element; they are released after the set is already empty.
    void clear() {
        elements.clear();
        ++changes;
    }

    // The open set behind `value`, or null.
    static ScriptSet* of(const Value& value);
    // A new, recorded set and its HANDLE.
    static Value create(ScriptSet*& set);
    // Forgets and deletes the set behind `value`, when it is an open set.
    static void free(const Value& value);

  private:
    static uint64_t nextSerial();
};

class SetIteratorCell final : public HandleCell {
  public:
    using Position = ScriptSet::Position;

    // A new iterator at the first element of a non-empty set.
    static Value begin(ScriptSet& set);
    // The cell behind `value` when it is a set iterator of `set`, else null.
    static SetIteratorCell* of(const Value& value, const ScriptSet& set);

    bool atEnd() const { return atEnd_; }
    // The element the iterator stands on, or the end (at the end, or removed).
    Position designated(ScriptSet& set);
    // Moves to the element after the current place; false (staying put) when
    // there is none.
    bool advance(ScriptSet& set);
    // Moves on past the current element and removes it; false at the end.
    bool eraseDesignated(ScriptSet& set);

  private:
    explicit SetIteratorCell(const ScriptSet& set) : owner_(&set), ownerSerial_(set.serial) {}
    // The first element not less than the remembered one; `exact` when equal.
    Position locate(ScriptSet& set, bool& exact);
    void moveTo(ScriptSet& set, Position element);

    const ScriptSet* owner_;
    uint64_t ownerSerial_;
    bool atEnd_ = false;
    Value key_;
    // key_'s position, trusted while the set has had no change since.
    uint64_t cachedChanges_ = 0;
    Position cachedElement_{};
};

} // namespace vorn
