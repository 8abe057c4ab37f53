// The methods of ARRAY receivers. Arrays are shared storage: every change
// made here is seen by all holders of the same storage. Once the argument
// count is accepted, a receiver without storage gives no result.
//
// Sizes that scripts ask for are checked before anything is allocated:
// resize, create2d and create3d do nothing for a negative size or for a shape
// beyond kMaxCells, and a shape is built completely before it replaces the
// receiver's elements, so an allocation that fails leaves the array as it was.
#include "builtins/Lib.h"
#include "builtins/MethodTable.h"
#include "builtins/RawPointer.h"
#include "values/Storage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <span>
#include <vector>

namespace vorn {
namespace {

// At most this many elements for one resize or one shape (about 6 GiB of
// values); a nested array counts as kNestedArrayCost elements.
constexpr uint64_t kMaxCells = uint64_t{1} << 28;
constexpr uint64_t kNestedArrayCost = 8;

bool isInt(const Value& value) {
    return value.is(ValueType::Int);
}

// Whether a shape (outermost size first, none negative) fits the budget.
bool shapeFits(std::span<const int32_t> sizes) {
    uint64_t cost = static_cast<uint64_t>(sizes.back());
    if (cost > kMaxCells) return false;
    for (size_t level = sizes.size() - 1; level-- > 0;) {
        cost = static_cast<uint64_t>(sizes[level]) * (kNestedArrayCost + cost);
        if (cost > kMaxCells) return false;
    }
    return true;
}

// A new array of the given shape (outermost size first) whose innermost cells
// are copies of `fill`, or UNDEFINED without one. Each nested array is a
// storage of its own. An ARRAY without storage when allocation fails.
Value shapedArray(std::span<const int32_t> sizes, const Value* fill) {
    auto count = static_cast<size_t>(sizes.front());
    Value array = Value::makeArray(0);
    ArrayStorage* storage = array.array();
    if (!storage) return array;
    try {
        if (sizes.size() == 1) {
            if (fill)
                storage->items.assign(count, *fill);
            else
                storage->items.resize(count);
            return array;
        }
        storage->items.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            Value inner = shapedArray(sizes.subspan(1), fill);
            if (!inner.array()) return Value::makeArray(-1);
            storage->items.push_back(std::move(inner));
        }
    } catch (const std::exception&) { // out of memory
        return Value::makeArray(-1);
    }
    return array;
}

// Replaces the receiver's elements by the rows of a new array of the given
// shape; nothing changes for negative sizes, a shape over budget, or an
// allocation that fails.
void reshape(ArrayStorage& storage, std::span<const int32_t> sizes, const Value* fill) {
    if (std::any_of(sizes.begin(), sizes.end(), [](int32_t size) { return size < 0; })) return;
    if (!shapeFits(sizes)) return;
    Value shaped = shapedArray(sizes, fill);
    if (ArrayStorage* built = shaped.array()) storage.items.swap(built->items);
    // `shaped` now holds the former elements and frees them.
}

// The order of sort: kind code first; INT, FLOAT and STRING by value (strings
// byte-wise, a proper prefix first); any other two values of one kind are
// equal. A NaN sorts after every other FLOAT and equal to another NaN, which
// keeps the order a strict weak one.
bool sortsBefore(const Value& a, const Value& b) {
    if (a.type() != b.type()) return a.type() < b.type();
    switch (a.type()) {
    case ValueType::Int: return a.intValue() < b.intValue();
    case ValueType::Float: {
        double x = a.floatValue();
        double y = b.floatValue();
        if (std::isnan(x)) return false;
        return std::isnan(y) || x < y;
    }
    case ValueType::String: return a.str() < b.str();
    default: return false;
    }
}

Outcome append(const Value& receiver, MethodArgs args, Value&) {
    if (args.size() != 1) return Outcome::WrongCount;
    if (ArrayStorage* storage = receiver.array()) storage->items.push_back(args[0]);
    return Outcome::Done;
}

Outcome size(const Value& receiver, MethodArgs args, Value& result) {
    if (!isNoArgument(args)) return Outcome::WrongCount;
    if (ArrayStorage* storage = receiver.array())
        result = Value::integer(static_cast<int32_t>(storage->items.size()));
    return Outcome::Done;
}

// A count that is not an INT, negative, or over the budget changes nothing.
Outcome resize(const Value& receiver, MethodArgs args, Value&) {
    if (args.size() != 1 && args.size() != 2) return Outcome::WrongCount;
    ArrayStorage* storage = receiver.array();
    if (!storage || !isInt(args[0])) return Outcome::Done;
    int32_t count = args[0].intValue();
    if (count < 0 || static_cast<uint64_t>(count) > kMaxCells) return Outcome::Done;
    try {
        if (args.size() == 2)
            storage->items.resize(static_cast<size_t>(count), args[1]);
        else
            storage->items.resize(static_cast<size_t>(count));
    } catch (const std::exception&) { // out of memory: resize has changed nothing
    }
    return Outcome::Done;
}

Outcome clear(const Value& receiver, MethodArgs args, Value&) {
    if (!isNoArgument(args)) return Outcome::WrongCount;
    if (ArrayStorage* storage = receiver.array()) {
        // The elements are destroyed after the array is already empty.
        std::vector<Value> removed;
        removed.swap(storage->items);
    }
    return Outcome::Done;
}

// erase(i) removes element i; erase(i, j) removes i up to but not including j.
// INT 0 when i is out of range; no result for a j outside i..n-1.
Outcome erase(const Value& receiver, MethodArgs args, Value& result) {
    if (args.size() != 1 && args.size() != 2) return Outcome::WrongCount;
    ArrayStorage* storage = receiver.array();
    if (!storage || !isInt(args[0])) return Outcome::Done;
    auto& items = storage->items;
    auto count = static_cast<int64_t>(items.size());
    int64_t first = args[0].intValue();
    if (first < 0 || first >= count) {
        result = Value::integer(0);
        return Outcome::Done;
    }
    int64_t last = args.size() == 1 ? first + 1 : args[1].intValue();
    if (args.size() == 2 && (last < first || last >= count)) return Outcome::Done;
    items.erase(items.begin() + first, items.begin() + last);
    result = Value::integer(1);
    return Outcome::Done;
}

// Inserts before an existing element only; appending is append's job.
Outcome insert(const Value& receiver, MethodArgs args, Value& result) {
    if (args.size() != 2) return Outcome::WrongCount;
    ArrayStorage* storage = receiver.array();
    if (!storage || !isInt(args[0])) return Outcome::Done;
    auto& items = storage->items;
    int64_t at = args[0].intValue();
    bool inserted = at >= 0 && at < static_cast<int64_t>(items.size());
    if (inserted) items.insert(items.begin() + at, args[1]);
    result = Value::integer(inserted ? 1 : 0);
    return Outcome::Done;
}

Outcome sort(const Value& receiver, MethodArgs args, Value& result) {
    if (args.size() != 1) return Outcome::WrongCount;
    ArrayStorage* storage = receiver.array();
    if (!storage) return Outcome::Done;
    std::sort(storage->items.begin(), storage->items.end(), sortsBefore);
    result = Value::integer(1);
    return Outcome::Done;
}

// Exchanges the contents of two storages; each storage keeps its identity.
Outcome swap(const Value& receiver, MethodArgs args, Value&) {
    if (args.size() != 1) return Outcome::WrongCount;
    ArrayStorage* storage = receiver.array();
    ArrayStorage* other = args[0].array();
    if (storage && other && storage != other) storage->items.swap(other->items);
    return Outcome::Done;
}

// create2d(rows, cols[, fill]) and create3d(d1, d2, d3[, fill]) take the sizes'
// integer payloads whatever their kinds; further arguments are ignored.
Outcome create2d(const Value& receiver, MethodArgs args, Value&) {
    if (args.size() < 2) return Outcome::WrongCount;
    ArrayStorage* storage = receiver.array();
    if (!storage) return Outcome::Done;
    const int32_t sizes[] = {args[0].intValue(), args[1].intValue()};
    reshape(*storage, sizes, args.size() >= 3 ? &args[2] : nullptr);
    return Outcome::Done;
}

Outcome create3d(const Value& receiver, MethodArgs args, Value&) {
    if (args.size() < 3) return Outcome::WrongCount;
    ArrayStorage* storage = receiver.array();
    if (!storage) return Outcome::Done;
    const int32_t sizes[] = {args[0].intValue(), args[1].intValue(), args[2].intValue()};
    reshape(*storage, sizes, args.size() >= 4 ? &args[3] : nullptr);
    return Outcome::Done;
}

Outcome getptr(const Value& receiver, MethodArgs args, Value& result) {
    if (!isNoArgument(args)) return Outcome::WrongCount;
    if (ArrayStorage* storage = receiver.array()) {
        storage->addressTaken = true;
        result = storagePointer(storage);
    }
    return Outcome::Done;
}

Outcome restore(const Value& receiver, MethodArgs args, Value& result) {
    if (args.size() != 1) return Outcome::WrongCount;
    if (receiver.array()) result = restoreArray(args[0]);
    return Outcome::Done;
}

constexpr MethodRow kArrayMethods[] = {
    {MethodCode::append, append, "push_back() arguments number error\r\n"},
    {MethodCode::size, size, "size() arguments number error\r\n"},
    {MethodCode::resize, resize, "resize() arguments number error\r\n"},
    {MethodCode::clear, clear, "clear() arguments number error\r\n"},
    {MethodCode::erase, erase, "erase() arguments number error\r\n"},
    {MethodCode::insert, insert, "insert() arguments number error\r\n"},
    {MethodCode::sort, sort, "restore() arguments number error\r\n"},
    {MethodCode::swap, swap, "restore() arguments number error\r\n"},
    {MethodCode::create2d, create2d, "restore() arguments number error\r\n"},
    {MethodCode::create3d, create3d, "restore() arguments number error\r\n"},
    {MethodCode::_getptr, getptr, "getptr() arguments number error\r\n"},
    {MethodCode::_restore, restore, "restore() arguments number error\r\n"},
};
constexpr MethodIndex kArrayIndex(kArrayMethods);

} // namespace

const MethodRow* Lib_Array::row(MethodCode code) { return kArrayIndex.find(code); }

// The element count.
bool Lib_Array::readsNumber(MethodCode code) {
    return code == MethodCode::size;
}

bool Lib_Array::invoke(std::string_view name, MethodCode code, const Value& receiver, MethodArgs args,
                       Value& result) {
    return dispatch(kArrayIndex, name, code, receiver, args, result);
}

} // namespace vorn
