// The process-wide table of reserved words: the keywords and the built-in
// names. A word found here is never an identifier. The table is built on first
// use (thread-safe) and only read afterwards.
#pragma once

#include "lexer/Token.h"

#include <cstdint>
#include <string_view>

namespace vorn {

struct ReservedWord {
    TokenKind kind;
    int32_t builtinIndex; // position in the built-in name list; -1 for a keyword
};

// The entry for `word`, or null when the word is not reserved.
const ReservedWord* findReservedWord(std::string_view word);

} // namespace vorn
