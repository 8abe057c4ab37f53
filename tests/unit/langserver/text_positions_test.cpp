// Byte offsets and protocol positions both ways, in UTF-8 and UTF-16 units,
// over the three kinds of line end, characters outside the basic plane and
// bytes that are not UTF-8.
#include "TextPositions.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn::lsp {
namespace {

struct PositionCase {
    const char* name;
    std::string text;
    size_t offset;
    Position utf8;
    Position utf16;
};

TEST(TextPositions, OffsetsAndPositionsAgree) {
    const PositionCase cases[] = {
        {"start", "ab\ncd", 0, {0, 0}, {0, 0}},
        {"second line", "ab\ncd", 4, {1, 1}, {1, 1}},
        {"end of text", "ab\ncd", 5, {1, 2}, {1, 2}},
        {"crlf", "ab\r\ncd", 5, {1, 1}, {1, 1}},
        {"lone cr ends a line", "ab\rcd", 4, {1, 1}, {1, 1}},
        {"two-byte characters", "\xc3\xbc\xc3\xbcx", 4, {0, 4}, {0, 2}},
        {"outside the basic plane", "\xf0\x9f\x98\x80x", 4, {0, 4}, {0, 2}},
        {"not UTF-8 counts per byte", "\xff\xfex", 2, {0, 2}, {0, 2}},
        {"cut sequence", "\xe2\x82x", 2, {0, 2}, {0, 2}},
    };
    for (const PositionCase& c : cases) {
        TextPositions positions(c.text);
        Position utf8 = positions.positionOf(c.offset, PositionEncoding::Utf8);
        Position utf16 = positions.positionOf(c.offset, PositionEncoding::Utf16);
        EXPECT_EQ(utf8.line, c.utf8.line) << c.name;
        EXPECT_EQ(utf8.character, c.utf8.character) << c.name;
        EXPECT_EQ(utf16.line, c.utf16.line) << c.name;
        EXPECT_EQ(utf16.character, c.utf16.character) << c.name;
        EXPECT_EQ(positions.offsetOf(c.utf8, PositionEncoding::Utf8), c.offset) << c.name;
        EXPECT_EQ(positions.offsetOf(c.utf16, PositionEncoding::Utf16), c.offset) << c.name;
    }
}

TEST(TextPositions, OutOfRangeIsClamped) {
    TextPositions positions("ab\r\ncd");
    EXPECT_EQ(positions.offsetOf({0, 99}, PositionEncoding::Utf16), 2u); // end of line, before \r\n
    EXPECT_EQ(positions.offsetOf({7, 0}, PositionEncoding::Utf16), 6u);
    EXPECT_EQ(positions.offsetOf({-1, -1}, PositionEncoding::Utf8), 0u);
    EXPECT_EQ(positions.positionOf(99, PositionEncoding::Utf8).character, 2);
}

TEST(TextPositions, LexerPositionsCountLineFeedsOnly) {
    TextPositions positions("a\rb\nc");
    EXPECT_EQ(positions.offsetOfLexerPosition(1, 3), 2u);
    EXPECT_EQ(positions.offsetOfLexerPosition(2, 1), 4u);
    EXPECT_EQ(positions.offsetOfLexerPosition(0, 0), 0u);
    EXPECT_EQ(positions.offsetOfLexerPosition(9, 9), 5u);
}

// Walking through a text in order, each position counted on from the one
// before, gives the positions counted from each line's start; so does the
// lexer position of every offset, taken back.
TEST(TextPositions, WalkingAgreesWithCounting) {
    const std::string text = "a \xc3\xbc b\r\n\xf0\x9f\x98\x80 c\rd\n\xff e";
    TextPositions positions(text);
    for (PositionEncoding encoding : {PositionEncoding::Utf8, PositionEncoding::Utf16}) {
        Position walked;
        size_t walkedTo = 0;
        for (size_t offset = 0; offset <= text.size(); ++offset) {
            walked = positions.positionAfter(walked, walkedTo, offset, encoding);
            walkedTo = offset;
            Position counted = positions.positionOf(offset, encoding);
            EXPECT_EQ(walked.line, counted.line) << offset;
            EXPECT_EQ(walked.character, counted.character) << offset;
        }
    }
    for (size_t offset = 0; offset < text.size(); ++offset) {
        auto [line, column] = positions.lexerPositionOf(offset);
        EXPECT_EQ(positions.offsetOfLexerPosition(line, column), offset);
    }
}

} // namespace
} // namespace vorn::lsp
