// The methods of DICT receivers: lookup, insertion and removal by key, the
// entry count, walking with iterators, and the raw pointer pair. Dictionaries
// are shared storage, so every change is seen by all holders. Once the
// argument count is accepted, a receiver without storage gives no result.
//
// An argument is taken as an iterator (by get and erase) only when it is a
// HANDLE made by begin or rbegin; end, rend and next treat any other HANDLE as
// an iterator that is already at the end of its walk (end and rend give 1,
// next leaves it), so a loop over such a value ends at once.
#include "builtins/DictIterator.h"
#include "builtins/Lib.h"
#include "builtins/MethodTable.h"
#include "builtins/RawPointer.h"
#include "values/Storage.h"

namespace vorn {
namespace {

Outcome find(const Value& receiver, MethodArgs args, Value& result) {
    if (args.size() != 1) return Outcome::WrongCount;
    DictStorage* dict = receiver.dict();
    if (!dict) return Outcome::Done;
    auto found = dict->findKey(args[0]);
    if (found != dict->entries.end()) result = found->second;
    return Outcome::Done;
}

Outcome size(const Value& receiver, MethodArgs args, Value& result) {
    if (!isNoArgument(args)) return Outcome::WrongCount;
    DictStorage* dict = receiver.dict();
    if (dict) result = Value::integer(static_cast<int32_t>(dict->entries.size()));
    return Outcome::Done;
}

// Adds the entry only when the key is absent; an existing value stays.
Outcome insert(const Value& receiver, MethodArgs args, Value& result) {
    if (args.size() != 2) return Outcome::WrongCount;
    DictStorage* dict = receiver.dict();
    if (!dict) return Outcome::Done;
    bool added = dict->entries.try_emplace(args[0], args[1]).second;
    result = Value::integer(added ? 1 : 0);
    return Outcome::Done;
}

Outcome erase(const Value& receiver, MethodArgs args, Value& result) {
    if (args.size() != 1) return Outcome::WrongCount;
    DictStorage* dict = receiver.dict();
    if (!dict) return Outcome::Done;
    if (DictIteratorCell* iterator = DictIteratorCell::of(args[0])) {
        iterator->eraseDesignated(receiver);
        result = args[0];
        return Outcome::Done;
    }
    auto found = dict->entries.find(args[0]);
    if (found == dict->entries.end()) {
        result = Value::integer(0);
        return Outcome::Done;
    }
    dict->beforeRemoval();
    dict->entries.erase(found);
    ++dict->removals;
    result = Value::integer(1);
    return Outcome::Done;
}

Outcome clear(const Value& receiver, MethodArgs args, Value&) {
    if (!isNoArgument(args)) return Outcome::WrongCount;
    DictStorage* dict = receiver.dict();
    if (!dict) return Outcome::Done;
    dict->clearEntries();
    return Outcome::Done;
}

Outcome begin(const Value& receiver, MethodArgs args, Value& result) {
    if (!isNoArgument(args)) return Outcome::WrongCount;
    if (receiver.dict()) result = DictIteratorCell::begin(receiver);
    return Outcome::Done;
}

Outcome rbegin(const Value& receiver, MethodArgs args, Value& result) {
    if (!isNoArgument(args)) return Outcome::WrongCount;
    if (receiver.dict()) result = DictIteratorCell::rbegin();
    return Outcome::Done;
}

// end, rend and next take exactly one HANDLE; any other argument is reported
// as a wrong count.
bool isOneHandle(MethodArgs args) {
    return args.size() == 1 && args[0].is(ValueType::Handle);
}

Outcome end(const Value& receiver, MethodArgs args, Value& result) {
    if (!isOneHandle(args)) return Outcome::WrongCount;
    if (!receiver.dict()) return Outcome::Done;
    DictIteratorCell* iterator = DictIteratorCell::of(args[0]);
    result.setInt((!iterator || iterator->atEnd(receiver)) ? 1 : 0);
    return Outcome::Done;
}

Outcome rend(const Value& receiver, MethodArgs args, Value& result) {
    if (!isOneHandle(args)) return Outcome::WrongCount;
    if (!receiver.dict()) return Outcome::Done;
    DictIteratorCell* iterator = DictIteratorCell::of(args[0]);
    result.setInt((!iterator || iterator->atFirst(receiver)) ? 1 : 0);
    return Outcome::Done;
}

Outcome next(const Value& receiver, MethodArgs args, Value& result) {
    if (!isOneHandle(args)) return Outcome::WrongCount;
    if (!receiver.dict()) return Outcome::Done;
    if (DictIteratorCell* iterator = DictIteratorCell::of(args[0])) iterator->advance(receiver);
    result = args[0];
    return Outcome::Done;
}

// A new [key, value] array for the entry designated by an iterator or named
// by a key; no result when there is none.
Outcome get(const Value& receiver, MethodArgs args, Value& result) {
    if (args.size() != 1) return Outcome::WrongCount;
    DictStorage* dict = receiver.dict();
    if (!dict) return Outcome::Done;
    DictIteratorCell* iterator = DictIteratorCell::of(args[0]);
    auto entry = iterator ? iterator->designated(receiver) : dict->entries.find(args[0]);
    if (entry == dict->entries.end()) return Outcome::Done;
    Value pair = Value::makeArray(0);
    if (ArrayStorage* storage = pair.array()) {
        std::vector<Value>& items = storage->items;
        items.reserve(2);
        items.emplace_back(entry->first);
        items.emplace_back(entry->second);
        result = std::move(pair);
    }
    return Outcome::Done;
}

Outcome getptr(const Value& receiver, MethodArgs args, Value& result) {
    if (!isNoArgument(args)) return Outcome::WrongCount;
    if (DictStorage* dict = receiver.dict()) result = storagePointer(dict);
    return Outcome::Done;
}

Outcome restore(const Value& receiver, MethodArgs args, Value& result) {
    if (args.size() != 1) return Outcome::WrongCount;
    if (receiver.dict()) result = restoreDict(args[0], ValueType::Dict);
    return Outcome::Done;
}

constexpr MethodRow kDictMethods[] = {
    {MethodCode::find, find, "find() arguments number error\r\n"},
    {MethodCode::size, size, "size() arguments number error\r\n"},
    {MethodCode::insert, insert, "insert() arguments number error\r\n"},
    {MethodCode::erase, erase, "find() arguments number error\r\n"},
    {MethodCode::clear, clear, "clear() arguments number error\r\n"},
    {MethodCode::begin, begin, "begin() arguments number error\r\n"},
    {MethodCode::end, end, "end() arguments number error\r\n"},
    {MethodCode::rbegin, rbegin, "rbegin() arguments number error\r\n"},
    {MethodCode::rend, rend, "rend() arguments number error\r\n"},
    {MethodCode::next, next, "next() arguments number error\r\n"},
    {MethodCode::get, get, "get() arguments number error\r\n"},
    {MethodCode::_getptr, getptr, "getptr() arguments number error\r\n"},
    {MethodCode::_restore, restore, "restore() arguments number error\r\n"},
};
constexpr MethodIndex kDictIndex(kDictMethods);

} // namespace

const MethodRow* Lib_Dict::row(MethodCode code) { return kDictIndex.find(code); }

// The entry count and whether an iterator has reached the end of its walk.
bool Lib_Dict::readsNumber(MethodCode code) {
    return code == MethodCode::size || code == MethodCode::end || code == MethodCode::rend;
}

bool Lib_Dict::invoke(std::string_view name, MethodCode code, const Value& receiver, MethodArgs args,
                      Value& result) {
    return dispatch(kDictIndex, name, code, receiver, args, result);
}

} // namespace vorn
