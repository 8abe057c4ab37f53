// Calls method tables as the evaluator does, and describes values briefly so
// that test tables can state expectations as text.
#pragma once

#include "../values/ValueBuilders.h"
#include "builtins/Lib.h"
#include "values/Storage.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::test {

// The single argument of a call written with empty parentheses.
inline Value none() {
    return Value();
}

inline Value nullValue() {
    return Value::null();
}

// Values as test expectations read them: null, undefined, 5, 1.5, "text",
// [1, "a"], {"k": 1}, handle, object.
inline std::string describe(const Value& value) {
    switch (value.type()) {
    case ValueType::Undefined: return "undefined";
    case ValueType::Null: return "null";
    case ValueType::Int: return std::to_string(value.intValue());
    case ValueType::Float: {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value.floatValue());
        return text;
    }
    case ValueType::String: return "\"" + std::string(value.str()) + "\"";
    case ValueType::Array: {
        if (!value.array()) return "[no storage]";
        std::string text = "[";
        for (const Value& item : value.array()->items)
            text += (text.size() > 1 ? ", " : "") + describe(item);
        return text + "]";
    }
    case ValueType::Dict: {
        if (!value.dict()) return "{no storage}";
        std::string text = "{";
        for (const auto& [key, mapped] : value.dict()->entries)
            text += (text.size() > 1 ? ", " : "") + describe(key) + ": " + describe(mapped);
        return text + "}";
    }
    case ValueType::Handle: return "handle";
    case ValueType::Class: return "object";
    }
    return "?";
}

// What one method call did: the result described, or "ERROR " and the
// table's message when the call was refused.
template <class Table>
std::string callText(Table& table, const Value& receiver, std::string_view name, std::vector<Value> args,
                     Value* resultOut = nullptr) {
    Value result = Value::null();
    bool handled = table.invoke(name, methodCodeOf(name), receiver, MethodArgs(args), result);
    if (resultOut) *resultOut = result;
    if (!handled) return "ERROR " + table.message();
    return describe(result);
}

} // namespace vorn::test
