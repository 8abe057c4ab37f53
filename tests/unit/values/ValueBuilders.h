// Small helpers for value tests: building arrays and dictionaries from lists,
// and a fixture that checks no storage is left alive.
#pragma once

#include "values/Storage.h"
#include "values/Value.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace vorn::test {

// A fixture whose tests must leave no container storage alive: the registry's
// count is back where it started when each test ends.
class StorageBalanced : public testing::Test {
  protected:
    void SetUp() override { liveAtStart_ = StorageRegistry::liveCount(); }
    void TearDown() override { EXPECT_EQ(StorageRegistry::liveCount(), liveAtStart_); }
    size_t live() const { return StorageRegistry::liveCount() - liveAtStart_; }

  private:
    size_t liveAtStart_ = 0;
};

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
