// Sets: set_create, set_free, set_size, set_clear, set_insert, set_erase,
// set_begin, set_next, set_get, set_find and the three set operations. A set
// or iterator argument that is not an open set, or an iterator of another
// set, makes the call a no-op yielding NULL.
#include "library/LibraryModules.h"
#include "library/ScriptSet.h"

namespace vorn {
namespace {

// Each argument is inserted and duplicates are dropped, so set_create(1, 1, 2) makes a set of size
// 2.
void setCreate(Interpreter&, std::span<Value> args, Value& result) {
    ScriptSet* set = nullptr;
    result = ScriptSet::create(set);
    for (const Value& value : args)
        set->insert(value);
}

void setFree(Interpreter&, std::span<Value> args, Value&) {
    ScriptSet::free(args[0]);
}

void setSize(Interpreter&, std::span<Value> args, Value& result) {
    if (ScriptSet* set = ScriptSet::of(args[0])) result.setInt(static_cast<int32_t>(set->elements.size()));
}

void setClear(Interpreter&, std::span<Value> args, Value&) {
    if (ScriptSet* set = ScriptSet::of(args[0])) set->clear();
}

void setInsert(Interpreter&, std::span<Value> args, Value& result) {
    ScriptSet* set = ScriptSet::of(args[0]);
    // Yields 1 only when the value was newly added. A value already present leaves NULL.
    if (set && set->insert(args[1])) result.setInt(1);
}

void setErase(Interpreter&, std::span<Value> args, Value& result) {
    ScriptSet* set = ScriptSet::of(args[0]);
    if (!set) return;
    const Value& target = args[1];
    // A handle marked as a set iterator erases the element it stands on and yields the same
    // iterator, which now stands past that element. An iterator of another set yields NULL, and
    // every other value is looked up as an element.
    if (target.is(ValueType::Handle) && target.hasMark(kIteratorSetMark)) {
        SetIteratorCell* cell = SetIteratorCell::of(target, *set);
        if (cell && cell->eraseDesignated(*set)) result = target;
        return;
    }
    auto found = set->find(target);
    if (found.atEnd()) return;
    set->erase(found);
    result.setInt(1);
}

void setBegin(Interpreter&, std::span<Value> args, Value& result) {
    ScriptSet* set = ScriptSet::of(args[0]);
    // An empty set yields NULL rather than an iterator already at the end.
    if (set && !set->elements.empty()) result = SetIteratorCell::begin(*set);
}

void setNext(Interpreter&, std::span<Value> args, Value& result) {
    ScriptSet* set = ScriptSet::of(args[0]);
    SetIteratorCell* cell = set ? SetIteratorCell::of(args[1], *set) : nullptr;
    // Yields the same iterator. At the last element advance fails and the call yields NULL, which
    // lets a script loop stop.
    if (cell && cell->advance(*set)) result = args[1];
}

void setGet(Interpreter&, std::span<Value> args, Value& result) {
    ScriptSet* set = ScriptSet::of(args[0]);
    SetIteratorCell* cell = set ? SetIteratorCell::of(args[1], *set) : nullptr;
    if (!cell) return;
    auto element = cell->designated(*set);
    // An iterator at the end, or on an element removed elsewhere, yields NULL.
    if (!element.atEnd()) result = OrderedValues::at(element);
}

void setFind(Interpreter&, std::span<Value> args, Value& result) {
    ScriptSet* set = ScriptSet::of(args[0]);
    if (!set) return;
    auto found = set->find(args[1]);
    if (!found.atEnd()) result = OrderedValues::at(found);
}

enum class Combination { Union, Intersection, Difference };

// One ordered merge of both sets into a new one, appended in order.
void combine(std::span<Value> args, Value& result, Combination combination) {
    // If either argument is not an open set, the call returns before creating the result set, so
    // no set is made.
    ScriptSet* a = ScriptSet::of(args[0]);
    ScriptSet* b = ScriptSet::of(args[1]);
    if (!a || !b) return;
    ScriptSet* combined = nullptr;
    Value handle = ScriptSet::create(combined);
    OrderedValues& out = combined->elements;
    // For union all three flags are true, for intersection only keepBoth is true, and for
    // difference only keepA is true. For example, {1,2} minus {2,3} keeps 1 and drops both 2 and
    // 3.
    bool keepA = combination != Combination::Intersection; // elements only in a
    bool keepB = combination == Combination::Union;        // elements only in b
    bool keepBoth = combination != Combination::Difference;
    OrderedValues::Position x = a->elements.begin();
    OrderedValues::Position y = b->elements.begin();
    // Both inputs are ordered by KeyLess, so one pass that always takes the smaller head produces
    // output in increasing order. That is why plain append keeps the new set ordered.
    KeyLess less;
    while (!x.atEnd() && !y.atEnd()) {
        const Value& fromA = OrderedValues::at(x);
        const Value& fromB = OrderedValues::at(y);
        if (less(fromA, fromB)) {
            if (keepA) out.append(Value(fromA));
            x = OrderedValues::next(x);
        } else if (less(fromB, fromA)) {
            if (keepB) out.append(Value(fromB));
            y = OrderedValues::next(y);
        } else {
            // Equal elements advance both sides, so a shared element is appended once, taken from
            // a.
            if (keepBoth) out.append(Value(fromA));
            x = OrderedValues::next(x);
            y = OrderedValues::next(y);
        }
    }
    // Once one side runs out, the remaining elements of the other side are all unmatched, and they
    // are kept only if that side's flag allows it.
    for (; keepA && !x.atEnd(); x = OrderedValues::next(x)) out.append(Value(OrderedValues::at(x)));
    for (; keepB && !y.atEnd(); y = OrderedValues::next(y)) out.append(Value(OrderedValues::at(y)));
    result = std::move(handle);
}

void setUnion(Interpreter&, std::span<Value> args, Value& result) {
    combine(args, result, Combination::Union);
}

void setIntersection(Interpreter&, std::span<Value> args, Value& result) {
    combine(args, result, Combination::Intersection);
}

void setDifference(Interpreter&, std::span<Value> args, Value& result) {
    combine(args, result, Combination::Difference);
}

// Each entry gives a script name, the smallest and largest argument counts, and the function that
// runs it. set_create accepts any number of initial elements.
constexpr LibraryFunction kSetFunctions[] = {
    {"set_create", 0, kAnyArity, setCreate},
    {"set_free", 1, 1, setFree},
    {"set_size", 1, 1, setSize},
    {"set_clear", 1, 1, setClear},
    {"set_insert", 2, 2, setInsert},
    {"set_erase", 2, 2, setErase},
    {"set_begin", 1, 1, setBegin},
    {"set_next", 2, 2, setNext},
    {"set_get", 2, 2, setGet},
    {"set_find", 2, 2, setFind},
    {"set_union", 2, 2, setUnion},
    {"set_intersection", 2, 2, setIntersection},
    {"set_difference", 2, 2, setDifference},
};

} // namespace

std::span<const LibraryFunction> setFunctions() {
    return kSetFunctions;
}

} // namespace vorn
