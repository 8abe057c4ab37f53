/*
 * Converts between byte offsets, the lexer's 1-based line and byte column, and protocol lines with
 * UTF-8 or UTF-16 characters. The constructor builds two line-start tables once. Each lookup
 * binary-searches a table for the line, then walks that line's bytes with characterBytes. A
 * four-byte sequence counts as two UTF-16 units, and every other sequence or malformed byte counts
 * as one. positionAfter continues from an earlier position on the same line instead of walking the
 * line from its start.
 */
#include "TextPositions.h"

#include <algorithm>

namespace vorn::lsp {
namespace {

// Length of the UTF-8 sequence that starts with `lead`; a byte that starts
// none counts as one unit of its own.
size_t sequenceLength(unsigned char lead) {
    // Bytes 0xF5 to 0xFF, 0xC0, 0xC1 and lone continuation bytes all fall through to a length of
    // 1.
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The bytes of one character at `at` in `line` (1 for malformed input).
size_t characterBytes(std::string_view line, size_t at) {
    size_t length = sequenceLength(static_cast<unsigned char>(line[at]));
    // A sequence cut off by the line's end, or broken by a non-continuation byte, counts its lead
    // byte alone; the bytes after it are then counted one by one.
    if (at + length > line.size()) return 1;
    for (size_t i = 1; i < length; ++i)
        if (!isContinuation(static_cast<unsigned char>(line[at + i]))) return 1;
    return length;
}

} // namespace

TextPositions::TextPositions(std::string_view text) : text_(text) {
    lineStarts_.push_back(0);
    lexerLineStarts_.push_back(0);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            lineStarts_.push_back(i + 1);
            lexerLineStarts_.push_back(i + 1);
        } else if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) {
            lineStarts_.push_back(i + 1);
        }
    }
}

std::string_view TextPositions::lineText(size_t line) const {
    size_t start = lineStarts_[line];
    size_t end = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : text_.size();
    std::string_view text = text_.substr(start, end - start);
    // The line-end bytes are removed, so an offset on them counts one unit per byte past the
    // line's text.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

Position TextPositions::positionOf(size_t offset, PositionEncoding encoding) const {
    offset = std::min(offset, text_.size());
    size_t line = static_cast<size_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) -
                                      lineStarts_.begin()) - 1;
    size_t start = lineStarts_[line];
    if (encoding == PositionEncoding::Utf8) return {int64_t(line), int64_t(offset - start)};
    std::string_view text = lineText(line);
    size_t limit = std::min(offset - start, text.size());
    int64_t units = 0;
    size_t at = 0;
    while (at < limit) {
        size_t bytes = characterBytes(text, at);
        units += bytes == 4 ? 2 : 1;
        at += bytes;
    }
    // An offset inside a character lands after it. For "é" (two bytes), offset 1 walks to at = 2;
    // min(2, 1) = 1 adds nothing, so the result is character 1.
    return {int64_t(line), units + int64_t(offset - start - std::min(at, offset - start))};
}

Position TextPositions::positionAfter(Position known, size_t knownOffset, size_t offset,
                                     PositionEncoding encoding) const {
    offset = std::min(offset, text_.size());
    size_t line = static_cast<size_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) -
                                      lineStarts_.begin()) - 1;
    // Counting on from inside a character (or a stray continuation byte)
    // would not count as positionOf does.
    if (offset < knownOffset || int64_t(line) != known.line || knownOffset < lineStarts_[line] ||
        (knownOffset < text_.size() && isContinuation(static_cast<unsigned char>(text_[knownOffset]))))
        return positionOf(offset, encoding);
    // Byte columns just add the distance, with no walk.
    if (encoding == PositionEncoding::Utf8) return {known.line, known.character + int64_t(offset - knownOffset)};
    std::string_view text = lineText(line);
    size_t at = knownOffset - lineStarts_[line];
    size_t limit = std::min(offset - lineStarts_[line], text.size());
    int64_t units = known.character;
    while (at < limit) {
        size_t bytes = characterBytes(text, at);
        units += bytes == 4 ? 2 : 1;
        at += bytes;
    }
    return {known.line, units + int64_t(offset - lineStarts_[line] - std::min(at, offset - lineStarts_[line]))};
}

size_t TextPositions::offsetOf(Position position, PositionEncoding encoding) const {
    if (position.line < 0) return 0;
    if (size_t(position.line) >= lineStarts_.size()) return text_.size();
    size_t line = size_t(position.line);
    std::string_view text = lineText(line);
    size_t start = lineStarts_[line];
    if (position.character <= 0) return start;
    if (encoding == PositionEncoding::Utf8) return start + std::min(size_t(position.character), text.size());
    int64_t units = 0;
    size_t at = 0;
    // A target inside a surrogate pair lands after the pair: character 1 before a four-byte
    // sequence returns start + 4.
    while (at < text.size() && units < position.character) {
        size_t bytes = characterBytes(text, at);
        units += bytes == 4 ? 2 : 1;
        at += bytes;
    }
    return start + at;
}

size_t TextPositions::offsetOfLexerPosition(int32_t line, int32_t column) const {
    if (line < 1) return 0;
    if (size_t(line) > lexerLineStarts_.size()) return text_.size();
    size_t start = lexerLineStarts_[size_t(line) - 1];
    // Columns below 1 are read as 1.
    size_t offset = start + size_t(std::max(column, 1)) - 1;
    return std::min(offset, text_.size());
}

int64_t TextPositions::lineLength(size_t line, PositionEncoding encoding) const {
    if (line >= lineStarts_.size()) return 0;
    // Converts the offset of the line's end, so both encodings measure the same way.
    return positionOf(lineStarts_[line] + lineText(line).size(), encoding).character;
}

std::pair<int32_t, int32_t> TextPositions::lexerPositionOf(size_t offset) const {
    offset = std::min(offset, text_.size());
    auto after = std::upper_bound(lexerLineStarts_.begin(), lexerLineStarts_.end(), offset);
    size_t line = size_t(after - lexerLineStarts_.begin());
    return {int32_t(line), int32_t(offset - lexerLineStarts_[line - 1] + 1)};
}

} // namespace vorn::lsp
