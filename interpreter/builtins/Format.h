// The formatter behind sprintf and printf.
//
// The format text is walked once. Each conversion runs from a
// "%" to the first of the letters s c d f x X o after it, whatever lies
// between (so "%%" is not an escape of its own: in "100%% done %d" the
// conversion is "%% d"). Each conversion consumes exactly one argument,
// which must suit its letter, and is replaced by the formatted piece; pieces
// are never scanned again. A "%" with no letter after it, and everything after
// a zero byte, stay as written. Arguments left over are ignored.
#pragma once

#include "values/Value.h"

#include <span>
#include <string>

namespace vorn {

inline constexpr const char* kFormatNumberError = "sprintf argument number error\r\n";
inline constexpr const char* kFormatTypeError = "sprintf argument type error\r\n";

// Formats `text` in place with `args`. On failure `text` holds no useful result,
// `error` holds one of the two messages above and the result is false.
bool formatText(std::string& text, std::span<const Value> args, std::string& error);

} // namespace vorn
