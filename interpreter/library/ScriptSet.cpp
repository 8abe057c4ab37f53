#include "library/ScriptSet.h"

#include "values/LiveHandles.h"

#include <atomic>

namespace vorn {

uint64_t ScriptSet::nextSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

bool ScriptSet::insert(const Value& value) {
    Value copy = value;
    copy.clearPath();
    return elements.insert(std::move(copy)).second;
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
    return (cell->owner_ == &set && cell->ownerSerial_ == set.serial) ? cell : nullptr;
}

void SetIteratorCell::moveTo(ScriptSet& set, Element element) {
    if (element == set.elements.end()) {
        atEnd_ = true;
        key_.reset();
        return;
    }
    atEnd_ = false;
    key_ = *element;
    cachedElement_ = element;
    cachedRemovals_ = set.removals;
}

SetIteratorCell::Element SetIteratorCell::locate(ScriptSet& set, bool& exact) {
    if (cachedRemovals_ == set.removals) {
        exact = true;
        return cachedElement_;
    }
    Element found = set.elements.lower_bound(key_);
    exact = found != set.elements.end() && !keyLess(key_, *found);
    if (exact) {
        cachedElement_ = found;
        cachedRemovals_ = set.removals;
    }
    return found;
}

SetIteratorCell::Element SetIteratorCell::designated(ScriptSet& set) {
    if (atEnd_) return set.elements.end();
    bool exact = false;
    Element found = locate(set, exact);
    return exact ? found : set.elements.end();
}

bool SetIteratorCell::advance(ScriptSet& set) {
    if (atEnd_) return false;
    bool exact = false;
    Element following = locate(set, exact);
    if (exact) ++following;
    if (following == set.elements.end()) return false;
    moveTo(set, following);
    return true;
}

bool SetIteratorCell::eraseDesignated(ScriptSet& set) {
    if (atEnd_) return false;
    bool exact = false;
    Element current = locate(set, exact);
    if (!exact) {
        moveTo(set, current); // already gone: only move on
        return true;
    }
    moveTo(set, std::next(current));
    // Removing the element may release other storage, never this cell (the
    // caller's argument holds it) nor the set.
    set.erase(current);
    if (!atEnd_) cachedRemovals_ = set.removals; // the neighbour's node stays valid
    return true;
}

} // namespace vorn
