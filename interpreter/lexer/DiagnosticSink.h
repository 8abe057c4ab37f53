// Where the lexer and parser send their messages instead of printing them,
// for programs that read source text without running it (the language
// server). Without a sink the messages are printed as always.
#pragma once

#include "lexer/Token.h"

#include <string_view>

namespace vorn {

class DiagnosticSink {
  public:
    virtual ~DiagnosticSink() = default;
    // A byte that starts no token; `at` is the End token the lexer returns
    // there (the line and column of that byte).
    virtual void invalidCharacter(const Token& at) = 0;
    // A syntax error with the token it is reported against.
    virtual void syntaxError(std::string_view message, const Token& token) = 0;
};

} // namespace vorn
