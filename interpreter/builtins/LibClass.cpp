// The methods that every object has before its own: _getptr and _restore.
// Any other name is not served here, so the evaluator goes on to the methods
// the object's class defines; it is answered with false and an empty message.
#include "builtins/Lib.h"
#include "builtins/MethodTable.h"
#include "builtins/RawPointer.h"
#include "values/Storage.h"

namespace vorn {
namespace {

Outcome getptr(const Value& receiver, MethodArgs args, Value& result) {
    if (!isNoArgument(args)) return Outcome::WrongCount;
    DictStorage* members = receiver.dict();
    if (!members) return Outcome::NotServed;
    result = storagePointer(members);
    return Outcome::Done;
}

Outcome restore(const Value& receiver, MethodArgs args, Value& result) {
    if (args.size() != 1) return Outcome::WrongCount;
    if (!receiver.dict()) return Outcome::NotServed;
    result = restoreDict(args[0], ValueType::Class);
    return Outcome::Done;
}

constexpr MethodRow kClassMethods[] = {
    {MethodCode::_getptr, getptr, "getptr() arguments number error\r\n"},
    {MethodCode::_restore, restore, "restore() arguments number error\r\n"},
};
constexpr MethodIndex kClassIndex(kClassMethods);

} // namespace

bool Lib_Class::invoke(std::string_view, MethodCode code, const Value& receiver, MethodArgs args,
                       Value& result) {
    const MethodRow* row = kClassIndex.find(code);
    Outcome outcome = row ? row->handler(receiver, args, result) : Outcome::NotServed;
    switch (outcome) {
    case Outcome::Done: return true;
    case Outcome::WrongCount: return fail(row->wrongCount);
    case Outcome::NotServed: break;
    }
    message_.clear();
    return false;
}

} // namespace vorn
