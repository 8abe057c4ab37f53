// The error line format and its shortening to the buffer size.
#include "parser/ErrorLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vorn {
namespace {

// Builds an identifier token at a given position; each call gets its own shared file-name string.
Token tokenAt(std::string text, std::string file, int32_t line, int32_t column) {
    Token token;
    token.kind = TokenKind::Identifier;
    token.text = std::move(text);
    token.file = std::make_shared<const std::string>(std::move(file));
    token.line = line;
    token.column = column;
    return token;
}

// Lines read message, colon, token text, then file, line and column, ending in CRLF. A default
// token gives empty text and file and zero positions. The message stops at its first NUL, so
// cut\0here prints as cut.
TEST(ErrorLine, Format) {
    EXPECT_EQ(formatErrorLine("Invalid syntax", tokenAt("x", "a.vn", 3, 7), 1024),
              "Invalid syntax: x (file: a.vn line: 3, column: 7)\r\n");
    EXPECT_EQ(formatErrorLine("Invalid syntax", Token(), 1024),
              "Invalid syntax:  (file:  line: 0, column: 0)\r\n");
    EXPECT_EQ(formatErrorLine(std::string_view("cut\0here", 8), tokenAt("x", "f", 1, 2), 1024),
              "cut: x (file: f line: 1, column: 2)\r\n");
}

// The size acts as a buffer size that counts a terminator, so the result has size - 1 characters.
// For a size of 3 or more the CRLF survives the cut, and size 0 gives nothing. A line that fits
// exactly in fits.size() + 1 comes back unchanged.
TEST(ErrorLine, LongLinesAreShortenedAndKeepTheirLineEnd) {
    const size_t sizes[] = {1024, 512, 40, 3, 2, 1};
    for (size_t size : sizes) {
        std::string line =
            formatErrorLine("m", tokenAt(std::string(5000, 'x'), std::string(3000, 'f'), 1, 1), size);
        EXPECT_EQ(line.size(), size - 1) << size;
        if (size >= 3) {
            EXPECT_EQ(line.substr(line.size() - 2), "\r\n") << size;
        }
    }
    EXPECT_EQ(formatErrorLine("m", tokenAt("x", "f", 1, 1), 0), "");
    std::string fits = formatErrorLine("m", tokenAt("x", "f", 1, 1), 1024);
    EXPECT_EQ(formatErrorLine("m", tokenAt("x", "f", 1, 1), fits.size() + 1), fits);
}

} // namespace
} // namespace vorn
