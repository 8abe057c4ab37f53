// The truth test shared by conditions, "&&", "||" and "!".
#include "values/Storage.h"

namespace vorn {

bool isTrue(const Value& value) {
    switch (value.type()) {
    case ValueType::Int: return value.intValue() != 0;
    case ValueType::Float: return value.floatValue() != 0.0; // NaN is true, -0.0 false
    case ValueType::String: return !value.str().empty();
    // An array value without storage counts as false, as does an empty one.
    case ValueType::Array: return value.array() && !value.array()->items.empty();
    case ValueType::Dict: return value.dict() && !value.dict()->entries.empty();
    case ValueType::Handle: return value.handle() != nullptr;
    // A class value is true even when it has no members, unlike an empty dictionary.
    case ValueType::Class: return true;
    case ValueType::Undefined:
    case ValueType::Null: return false;
    }
    // Reached only for a type code that none of the cases above names.
    return false;
}

} // namespace vorn
