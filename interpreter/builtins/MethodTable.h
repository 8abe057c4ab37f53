// The rows of a method table and the small helpers their handlers share.
//
// A table is a constant list of {code, handler, wrong-count message} rows; a
// MethodIndex built from it at compile time finds a row by method code, so a
// method call costs one array lookup and one indirect call. A handler checks
// its argument count first and answers WrongCount without touching anything
// when the count is not accepted; the table then reports the row's message.
#pragma once

#include "builtins/Lib.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorn {

enum class Outcome : uint8_t {
    Done,       // handled, with or without a result
    WrongCount, // the argument count is not accepted: report the row's message
    NotServed,  // (object table) not handled here: the object's own methods decide
};

using MethodHandler = Outcome (*)(const Value& receiver, MethodArgs args, Value& result);

struct MethodRow {
    MethodCode code;
    MethodHandler handler;
    std::string_view wrongCount;
};

class MethodIndex {
  public:
    template <size_t N> constexpr explicit MethodIndex(const MethodRow (&rows)[N]) {
        for (const MethodRow& row : rows)
            byCode_[static_cast<size_t>(row.code)] = &row;
    }

    // The row of `code`, or null when the table has no such method.
    const MethodRow* find(MethodCode code) const {
        auto index = static_cast<size_t>(static_cast<int32_t>(code)); // Unknown wraps past the end
        return index < byCode_.size() ? byCode_[index] : nullptr;
    }

  private:
    std::array<const MethodRow*, kMethodCodeCount> byCode_{};
};

inline bool Lib::dispatch(const MethodIndex& table, std::string_view name, MethodCode code, const Value& receiver,
                          MethodArgs args, Value& result) {
    const MethodRow* row = table.find(code);
    if (!row) [[unlikely]]
        return memberNotFound(name);
    if (row->handler(receiver, args, result) == Outcome::WrongCount) [[unlikely]]
        return fail(row->wrongCount);
    return true;
}

} // namespace vorn
