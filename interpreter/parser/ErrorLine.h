// The one formatter of error lines, shared by syntax and run-time errors:
//   "<message>: <token text> (file: <file> line: <line>, column: <column>)\r\n"
// The position is the token's, that is, just after its last byte.
#pragma once

#include "lexer/Token.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vorn {

// The line as it fits into a buffer of `bufferSize` bytes including the
// terminating zero (1024 for syntax errors, 512 for run-time errors). A line
// that does not fit is cut to bufferSize - 1 bytes and still ends with "\r\n",
// so that output stays line by line. Each text piece ends at its first zero
// byte, as a C string would.
std::string formatErrorLine(std::string_view message, const Token& token, size_t bufferSize);

} // namespace vorn
