/*
 * Turns a container's storage address into an uncounted handle and back, adopting the address as
 * an ARRAY, or as a DICT or CLASS value, and giving NULL when adoption fails.
 */
#include "builtins/RawPointer.h"

namespace vorn {

Value storagePointer(const void* storage) {
    return Value::handle(const_cast<void*>(storage), HandleKind::StoragePointer);
}

Value restoreArray(const Value& pointer) {
    const void* address = pointer.handle();
    // A null address yields a new empty array; an address that names no live array storage leaves
    // array() null, which gives the NULL below.
    Value restored = address ? Value::adoptArray(address) : Value::makeArray(0);
    return restored.array() ? restored : Value::null();
}

Value restoreDict(const Value& pointer, ValueType kind) {
    const void* address = pointer.handle();
    Value restored = address ? Value::adoptDict(address) : Value::makeDict();
    if (!restored.dict()) return Value::null();
    restored.retag(kind);
    return restored;
}

} // namespace vorn
