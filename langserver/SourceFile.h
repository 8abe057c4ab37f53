// One source text as the language server sees it: the text, its positions and
// its tokens with their byte ranges, lexed by the interpreter's own lexer.
#pragma once

#include "TextPositions.h"

#include "lexer/Token.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::lsp {

// Kept small: a large document has hundreds of thousands of tokens.
struct SourceToken {
    TokenKind kind;
    uint32_t literal; // for a string literal: its text's index in the file's literals
    size_t start;     // byte range in the text
    size_t end;
    int32_t line;     // as the lexer records it: just after the token
    int32_t column;
};

class SourceFile {
  public:
    SourceFile(std::string path, std::string text);
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    const std::string& path() const { return path_; }
    const std::string& text() const { return text_; }
    const TextPositions& positions() const { return positions_; }
    const std::vector<SourceToken>& tokens() const { return tokens_; }
    // A token's text: its spelling, or for a string literal the text after
    // escape processing.
    std::string_view textOf(const SourceToken& token) const;
    std::string_view textOf(size_t index) const { return textOf(tokens_[index]); }
    // Where the lexer stopped: the end of the text, or an invalid character.
    size_t endOfTokens() const { return endOfTokens_; }

    // The index of the token the parser knows by its kind and its end
    // position; -1 when there is none (a made-up or empty token).
    long indexOf(const Token& token) const;
    // The index of the token that contains `offset` or ends at it (so that a
    // cursor just after a name still finds the name); -1 when none does.
    long indexAt(size_t offset) const;

  private:
    std::string path_;
    std::string text_;
    TextPositions positions_;
    std::vector<SourceToken> tokens_;
    std::vector<std::string> literals_;
    size_t endOfTokens_ = 0;
};

} // namespace vorn::lsp
