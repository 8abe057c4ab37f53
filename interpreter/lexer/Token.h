// A lexical token. Tokens are copied by value (the parser keeps `current` and
// `previous`, nodes keep their position token), so the file name is shared:
// every token of one source text points at the same immutable string.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vorn {

enum class TokenKind : int32_t {
#define TOKEN(name, number, spelling) name = number,
#include "lexer/TokenKind.def"
#undef TOKEN
};

#define TOKEN(name, number, spelling) static_assert(static_cast<int>(TokenKind::name) == number);
#include "lexer/TokenKind.def"
#undef TOKEN

const char* tokenKindName(TokenKind kind);

using FileName = std::shared_ptr<const std::string>;

// The file name of tokens that belong to no file (the empty token, made-up tokens).
const FileName& emptyFileName();

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    int32_t line = 0;    // line of the byte after the token
    int32_t column = 0;  // column of the byte after the token
    FileName file = emptyFileName();

    const std::string& fileName() const { return *file; }
};

} // namespace vorn
