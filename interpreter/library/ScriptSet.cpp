/*
 * Manages the lifetime of set handles and keeps each set iterator on its element. A set is
 * recorded in liveHandles when created and removed on free, and of() finds only recorded sets. An
 * iterator cell remembers its element by value, plus a cached position stamped with the set's
 * change count. locate reuses that cache while the count is unchanged and otherwise searches again
 * by value. designated, advance and eraseDesignated all start from locate.
 */
#include "library/ScriptSet.h"

#include "values/LiveHandles.h"

#include <atomic>

namespace vorn {

uint64_t ScriptSet::nextSerial() {
    // Relaxed ordering is enough because the serial only has to differ between sets, and fetch_add
    // never hands out the same value twice.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

ScriptSet* ScriptSet::of(const Value& value) {
    return static_cast<ScriptSet*>(liveHandles::open(value, HandleKind::Set));
}

Value ScriptSet::create(ScriptSet*& set) {
    set = new ScriptSet;
    liveHandles::add(set, HandleKind::Set);
    return Value::handle(set, HandleKind::Set);
}

void ScriptSet::free(const Value& value) {
    void* set = value.handleKind() == HandleKind::Set ? value.handle() : nullptr;
    // Forgotten first: of two threads freeing at once, only one deletes.
    if (set && liveHandles::remove(set, HandleKind::Set)) delete static_cast<ScriptSet*>(set);
}

Value SetIteratorCell::begin(ScriptSet& set) {
    auto* cell = new SetIteratorCell(set);
    cell->moveTo(set, set.elements.begin());
    return Value::countedHandle(cell, HandleKind::SetIterator, kIteratorSetMark);
}

SetIteratorCell* SetIteratorCell::of(const Value& value, const ScriptSet& set) {
    if (!value.is(ValueType::Handle) || value.handleKind() != HandleKind::SetIterator || !value.handle())
        return nullptr;
    // A counted handle's payload is the address of its cell's reference count.
    auto* cell = static_cast<SetIteratorCell*>(static_cast<RefCounted*>(value.handle()));
    // Checking the serial as well as the address rejects an iterator whose set was freed while a
    // new set took the same address.
    return (cell->owner_ == &set && cell->ownerSerial_ == set.serial) ? cell : nullptr;
}

void SetIteratorCell::moveTo(ScriptSet& set, Position element) {
    if (element.atEnd()) {
        atEnd_ = true;
        key_.reset();
        return;
    }
    atEnd_ = false;
    key_ = OrderedValues::at(element);
    cachedElement_ = element;
    cachedChanges_ = set.changes;
}

SetIteratorCell::Position SetIteratorCell::locate(ScriptSet& set, bool& exact) {
    // The cached position is trusted only while no insertion or removal has happened since it was
    // stored.
    if (cachedChanges_ == set.changes) {
        exact = true;
        return cachedElement_;
    }
    Position found = set.elements.lowerBound(key_);
    // lowerBound gives the first element not less than the key, so it is equal exactly when the
    // key is not less than it. If the remembered element was removed, found is the element that
    // followed it, or the end.
    exact = !found.atEnd() && !keyLess(key_, OrderedValues::at(found));
    if (exact) {
        cachedElement_ = found;
        // The cache is refreshed only on an exact hit, so an iterator left in a gap searches again
        // on each call.
        cachedChanges_ = set.changes;
    }
    return found;
}

SetIteratorCell::Position SetIteratorCell::designated(ScriptSet& set) {
    if (atEnd_) return {};
    bool exact = false;
    Position found = locate(set, exact);
    return exact ? found : Position{};
}

bool SetIteratorCell::advance(ScriptSet& set) {
    if (atEnd_) return false;
    bool exact = false;
    Position following = locate(set, exact);
    // An iterator in a gap is already at the following element. For example, an iterator on 5 in
    // {3,5,7} whose 5 is erased elsewhere finds 7 and moves there without skipping it.
    if (exact) following = OrderedValues::next(following);
    if (following.atEnd()) return false;
    moveTo(set, following);
    return true;
}

bool SetIteratorCell::eraseDesignated(ScriptSet& set) {
    if (atEnd_) return false;
    bool exact = false;
    Position current = locate(set, exact);
    if (!exact) {
        // current is the element after the vanished one, or the end, which sets atEnd_.
        moveTo(set, current); // already gone: only move on
        return true;
    }
    // Removing the element may release other storage, never this cell (the
    // caller's argument holds it) nor the set.
    moveTo(set, set.erase(current));
    return true;
}

} // namespace vorn
