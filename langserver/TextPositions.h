// Positions in a text, both ways: byte offsets (what the lexer works with),
// the lexer's own line and column, and protocol positions (zero-based line and
// character, the character counted in UTF-8 bytes or UTF-16 code units as
// negotiated with the client).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::lsp {

enum class PositionEncoding { Utf8, Utf16 };

struct Position {
    int64_t line = 0;
    int64_t character = 0;
};

class TextPositions {
  public:
    explicit TextPositions(std::string_view text);

    Position positionOf(size_t offset, PositionEncoding encoding) const;
    // The same, counted on from the position of an earlier offset when both
    // are on one line: walking through a long line costs its length once.
    Position positionAfter(Position known, size_t knownOffset, size_t offset, PositionEncoding encoding) const;
    // Positions past a line's end fall on that end, lines past the text's end
    // on the text's end.
    size_t offsetOf(Position position, PositionEncoding encoding) const;
    // The offset of a lexer position: 1-based line counted by line feeds,
    // 1-based byte column. Clamped to the text.
    size_t offsetOfLexerPosition(int32_t line, int32_t column) const;
    // The length of a line without its line end.
    int64_t lineLength(size_t line, PositionEncoding encoding) const;
    // The lexer's line and column of the byte at `offset`.
    std::pair<int32_t, int32_t> lexerPositionOf(size_t offset) const;
    size_t size() const { return text_.size(); }

  private:
    std::string_view lineText(size_t line) const;

    std::string_view text_;
    std::vector<size_t> lineStarts_;     // after \n, \r\n or a lone \r
    std::vector<size_t> lexerLineStarts_; // after \n only
};

} // namespace vorn::lsp
