// One source text as the language server sees it: the text, its positions and
// its tokens with their byte ranges, lexed by the interpreter's own lexer.
#pragma once

#include "TextPositions.h"

#include "lexer/Token.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorn::lsp {

struct SourceToken {
    TokenKind kind;
    std::string text; // string literals after escape processing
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
    size_t endOfTokens_ = 0;
    std::unordered_map<uint64_t, size_t> byEnd_; // line << 32 | column -> first token there
};

} // namespace vorn::lsp
