// Small readers of library arguments shared by the modules.
#pragma once

#include "values/Value.h"

#include <string>
#include <string_view>

namespace vorn {

// The text of an argument: a STRING's bytes; any other kind has none.
inline std::string_view textOf(const Value& value) {
    return value.str();
}

inline std::string textString(const Value& value) {
    return std::string(value.str());
}

// INT or FLOAT as a double; false for any other kind.
inline bool numberOf(const Value& value, double& number) {
    if (value.is(ValueType::Int)) {
        number = value.intValue();
        return true;
    }
    if (value.is(ValueType::Float)) {
        number = value.floatValue();
        return true;
    }
    return false;
}

} // namespace vorn
