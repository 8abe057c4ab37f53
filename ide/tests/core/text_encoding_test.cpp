/*
 * Tests the file-encoding layer: UTF-8 validation, decoding file bytes as UTF-8, else as code page
 * 936, else read-only, encoding back for saving, and conversion to numbered code pages. Each
 * conversion either matches the bytes exactly or yields no value.
 */
#include "core/TextEncoding.h"

#include <gtest/gtest.h>

namespace vorn::ide {
namespace {

using namespace std::string_literals;

// isValidUtf8 accepts the empty text and plain ASCII with CRLF, and rejects each malformed form
// the comments name.
TEST(TextEncoding, Utf8Validity) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain\r\nascii", true},
        {"\xE4\xB8\xAD\xE6\x96\x87", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xD6\xD0\xCE\xC4", false},  // code page 936
        {"\xC0\xAF", false},          // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xE4\xB8", false},          // cut short
        {"\x80", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
}

// Valid UTF-8 is kept as it is, CRLF and tab included, and encodes back to the very same bytes.
TEST(TextEncoding, Utf8FilesStayUtf8ByteForByte) {
    std::string bytes = "main()\r\n{\r\n\tprint(\"\xE4\xB8\xAD\");\r\n}\n";
    DecodedText text = decodeFileBytes(bytes);
    EXPECT_EQ(text.encoding, FileEncoding::Utf8);
    EXPECT_FALSE(text.readOnly);
    EXPECT_EQ(text.utf8, bytes);
    EXPECT_EQ(encodeForFile(text.utf8, text.encoding), bytes);
}

// Bytes that fail as UTF-8 but read as code page 936 become UTF-8 for the editor and turn back
// into the original bytes for saving.
TEST(TextEncoding, CodePage936FilesRoundTrip) {
    std::string bytes = "print(\"\xD6\xD0\xCE\xC4\");\r\n";
    DecodedText text = decodeFileBytes(bytes);
    EXPECT_EQ(text.encoding, FileEncoding::Cp936);
    EXPECT_FALSE(text.readOnly);
    EXPECT_EQ(text.utf8, "print(\"\xE4\xB8\xAD\xE6\x96\x87\");\r\n");
    EXPECT_EQ(encodeForFile(text.utf8, FileEncoding::Cp936), bytes);
}

// Bytes that neither encoding reads open read-only, yet the text given to the editor is still
// valid UTF-8: the one undecodable byte below becomes the three bytes shown.
TEST(TextEncoding, BytesNeitherEncodingHoldsOpenReadOnly) {
    for (const std::string& bytes : {"a\0b"s, "x\xFF\xFFy"s, "\x81"s}) {
        DecodedText text = decodeFileBytes(bytes);
        EXPECT_TRUE(text.readOnly) << bytes;
        EXPECT_TRUE(isValidUtf8(text.utf8));
    }
    EXPECT_EQ(decodeFileBytes("x\xFFy").utf8, "x\xEF\xBF\xBDy");
}

// encodeForFile returns no value when code page 936 lacks a character. An empty text is a real
// value that encodes to an empty text.
TEST(TextEncoding, TextCodePage936CannotHoldIsNotWritten) {
    EXPECT_FALSE(encodeForFile("\xF0\x9F\x98\x80", FileEncoding::Cp936)); // an emoji
    EXPECT_EQ(encodeForFile("", FileEncoding::Cp936), "");
}

// The conversions the Windows editor makes for run.bat (the OEM code page) and
// for the interpreter's arguments (the ANSI code page): exact, or nothing.
TEST(TextEncoding, ConversionToANumberedCodePageIsExactOrNothing) {
    struct Case {
        const char* to;
        std::string utf8;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"CP1252", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80"},
        {"CP437", "caf\xC3\xA9", "caf\x82"},
        {"CP437", "\xE2\x82\xAC", std::nullopt},  // no euro sign in code page 437
        {"CP1252", "\xE4\xB8\xAD", std::nullopt}, // nor a Chinese character in 1252
        {"CP", "a", std::nullopt},
        {"CPx", "a", std::nullopt},
    };
    // The target is named "CP" plus a number, the form MainWindow builds from GetACP and GetOEMCP;
    // a name without a valid number gives no value.
    for (const Case& c : cases)
        EXPECT_EQ(convertText(c.utf8, "UTF-8", c.to), c.bytes) << c.to << " " << c.utf8;
}

} // namespace
} // namespace vorn::ide
