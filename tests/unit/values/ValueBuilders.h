// Small helpers for building test values: arrays and dictionaries from lists.
#pragma once

#include "values/Storage.h"
#include "values/Value.h"

#include <initializer_list>
#include <utility>

namespace vorn::test {

inline Value str(const char* text) {
    return Value(text);
}
inline Value num(int32_t number) {
    return Value(number);
}
inline Value real(double number) {
    return Value::floating(number);
}

inline Value array(std::initializer_list<Value> items) {
    Value result = Value::makeArray(0);
    for (const Value& item : items)
        result.array()->items.push_back(item);
    return result;
}

inline Value dict(std::initializer_list<std::pair<Value, Value>> entries) {
    Value result = Value::makeDict();
    for (const auto& [key, mapped] : entries)
        result.dict()->entries[key] = mapped;
    return result;
}

inline Value object(std::initializer_list<std::pair<Value, Value>> entries) {
    Value result = dict(entries);
    result.retag(ValueType::Class);
    return result;
}

} // namespace vorn::test
