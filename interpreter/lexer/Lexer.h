// The lexer: turns the bytes of one source text into tokens on demand. The
// parser pulls one token at a time; `peekWord` looks at the next word without
// moving. Bytes are single characters, no character set is decoded, and a zero
// byte ends the text wherever it occurs.
//
// Every token records the line and column of the byte after it (the column is
// not advanced past the end of the text), and shares the lexer's file name.
#pragma once

#include "lexer/DiagnosticSink.h"
#include "lexer/Token.h"

#include <cstddef>
#include <string>

namespace vorn {

class Lexer {
  public:
    Lexer(std::string source, FileName file);
    Lexer(std::string source, std::string fileName);

    // Skips white space and comments and returns the next token. At the end of
    // the text, and at a byte that starts no token (after printing "Invalid
    // character"), it returns End without consuming anything.
    Token nextToken();

    // The token the next word would give (keyword, built-in name or
    // identifier, possibly with empty text), at the current position.
    Token peekWord() const;

    const FileName& file() const { return file_; }

    // Continues at byte `offset` of the text, which stands at `line` and
    // `column`, for a parser that starts in the middle of a text (at a token).
    void startAt(size_t offset, int32_t line, int32_t column);

    // Byte offsets in the text: where the token last returned by nextToken
    // starts, and the current position (just after that token).
    size_t tokenStart() const { return tokenStart_; }
    size_t offset() const { return position_; }

    // Sends the "Invalid character" message to `sink` instead of printing it.
    void setDiagnostics(DiagnosticSink* sink) { diagnostics_ = sink; }

  private:
    void advance();
    char byteAt(size_t index) const { return index < source_.size() ? source_[index] : '\0'; }
    char nextByte() const { return byteAt(position_ + 1); }
    void skipSpaceAndComments();
    Token makeToken(TokenKind kind, std::string text) const;
    Token readWord();
    Token readNumber();
    Token readString();
    Token readOperator();

    std::string source_;
    size_t position_ = 0;
    char current_ = '\0'; // byte at position_, or 0 past the end
    int32_t line_ = 1;
    int32_t column_ = 1;
    FileName file_;
    size_t tokenStart_ = 0;
    DiagnosticSink* diagnostics_ = nullptr;
};

} // namespace vorn
