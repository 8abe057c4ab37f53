#include "builtins/DictIterator.h"

#include <iterator>

namespace vorn {

Value DictIteratorCell::begin(const Value& dictionary) {
    auto* cell = new DictIteratorCell(false, Place::End);
    DictStorage::Map& entries = dictionary.dict()->entries;
    if (!entries.empty()) cell->moveTo(dictionary, entries.begin());
    return Value::countedHandle(cell, HandleKind::DictIterator, kIteratorMark);
}

Value DictIteratorCell::rbegin() {
    return Value::countedHandle(new DictIteratorCell(true, Place::End), HandleKind::DictIterator,
                                kReverseIteratorMark);
}

void DictIteratorCell::goWithoutKey(DictStorage& dict) {
    if (dict.keylessWalk) dict.keylessWalk->keepKey();
    dict.keylessWalk = this;
    keyless_ = true;
    key_.reset();
}

void DictIteratorCell::keepKey() {
    key_ = cachedEntry_->first;
    goOnWithKey();
}

void DictIteratorCell::goOnWithKey() {
    if (!keyless_) return;
    keyless_ = false;
    cachedDict_->keylessWalk = nullptr;
}

void DictIteratorCell::remember(const Value& dictionary, Entry entry) {
    if (cachedDict_ != dictionary.dict()) {
        cachedOwner_ = dictionary;
        cachedDict_ = dictionary.dict();
    }
    cachedVersion_ = dictionary.dict()->removals;
    cachedEntry_ = entry;
}

void DictIteratorCell::forget() {
    goOnWithKey();
    cachedOwner_.reset();
    cachedDict_ = nullptr;
}

DictIteratorCell::Entry DictIteratorCell::locate(const Value& dictionary, bool& exact) {
    if (remembers(dictionary)) {
        exact = true;
        return cachedEntry_;
    }
    // In use with another dictionary: the remembered entry is alive (nothing
    // was removed from its dictionary, which would have asked for the key).
    if (keyless_) keepKey();
    DictStorage& dict = *dictionary.dict();
    Entry found = dict.entries.lower_bound(key_);
    exact = found != dict.entries.end() && !keyLess(key_, found->first);
    if (exact)
        remember(dictionary, found);
    else
        forget();
    return found;
}

void DictIteratorCell::moveTo(const Value& dictionary, Entry entry) {
    goOnWithKey();
    key_ = entry->first;
    place_ = Place::AtKey;
    remember(dictionary, entry);
}

void DictIteratorCell::moveToPlace(Place place) {
    place_ = place;
    key_.reset();
    forget();
}

// The position in the sense of the walk: a forward iterator's position is its
// entry; a reverse iterator's is the entry after the one it designates.
DictIteratorCell::Entry DictIteratorCell::position(const Value& dictionary) {
    DictStorage::Map& entries = dictionary.dict()->entries;
    switch (place_) {
    case Place::End: return entries.end();
    case Place::First: return entries.begin();
    case Place::AtKey: break;
    }
    bool exact = false;
    Entry found = locate(dictionary, exact);
    return (reverse_ && exact) ? std::next(found) : found;
}

DictIteratorCell::Entry DictIteratorCell::designatedByKey(const Value& dictionary) {
    DictStorage::Map& entries = dictionary.dict()->entries;
    switch (place_) {
    case Place::First: return entries.end();
    case Place::End: return (reverse_ && !entries.empty()) ? std::prev(entries.end()) : entries.end();
    case Place::AtKey: break;
    }
    bool exact = false;
    Entry found = locate(dictionary, exact);
    return exact ? found : entries.end();
}

void DictIteratorCell::advanceByKey(const Value& dictionary) {
    DictStorage::Map& entries = dictionary.dict()->entries;
    bool exact = false;
    if (!reverse_) {
        if (place_ != Place::AtKey) return;
        Entry following = locate(dictionary, exact);
        if (exact) ++following;
        if (following == entries.end())
            moveToPlace(Place::End);
        else
            moveTo(dictionary, following);
        return;
    }
    // Reverse: the new designated entry is the one before `bound`, the first
    // entry that does not precede the current one.
    Entry bound = entries.end();
    switch (place_) {
    case Place::First: moveToPlace(Place::End); return;
    case Place::End:
        if (entries.empty()) return;
        bound = std::prev(entries.end());
        break;
    case Place::AtKey: bound = locate(dictionary, exact); break;
    }
    if (bound == entries.begin())
        moveToPlace(Place::First);
    else
        moveTo(dictionary, std::prev(bound));
}

void DictIteratorCell::eraseDesignated(const Value& dictionary) {
    DictStorage& dict = *dictionary.dict();
    Entry doomed = designated(dictionary);
    if (doomed == dict.entries.end()) {
        if (place_ == Place::AtKey) advance(dictionary);
        return;
    }
    advance(dictionary);
    dict.beforeRemoval();
    // The entry and its key outlive the erase below only as long as needed:
    // destroying them may release other storage, never this dictionary
    // (the receiver holds it) nor this cell (the argument holds it).
    dict.entries.erase(doomed);
    ++dict.removals;
    // This cell's remembered node is a neighbour of the removed one and stays valid.
    if (cachedDict_ == &dict) cachedVersion_ = dict.removals;
}

} // namespace vorn
