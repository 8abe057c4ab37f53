#include "core/TextEncoding.h"

#include <gtest/gtest.h>

namespace vorn::ide {
namespace {

using namespace std::string_literals;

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

TEST(TextEncoding, Utf8FilesStayUtf8ByteForByte) {
    std::string bytes = "main()\r\n{\r\n\tprint(\"\xE4\xB8\xAD\");\r\n}\n";
    DecodedText text = decodeFileBytes(bytes);
    EXPECT_EQ(text.encoding, FileEncoding::Utf8);
    EXPECT_FALSE(text.readOnly);
    EXPECT_EQ(text.utf8, bytes);
    EXPECT_EQ(encodeForFile(text.utf8, text.encoding), bytes);
}

TEST(TextEncoding, CodePage936FilesRoundTrip) {
    std::string bytes = "print(\"\xD6\xD0\xCE\xC4\");\r\n";
    DecodedText text = decodeFileBytes(bytes);
    EXPECT_EQ(text.encoding, FileEncoding::Cp936);
    EXPECT_FALSE(text.readOnly);
    EXPECT_EQ(text.utf8, "print(\"\xE4\xB8\xAD\xE6\x96\x87\");\r\n");
    EXPECT_EQ(encodeForFile(text.utf8, FileEncoding::Cp936), bytes);
}

TEST(TextEncoding, BytesNeitherEncodingHoldsOpenReadOnly) {
    for (const std::string& bytes : {"a\0b"s, "x\xFF\xFFy"s, "\x81"s}) {
        DecodedText text = decodeFileBytes(bytes);
        EXPECT_TRUE(text.readOnly) << bytes;
        EXPECT_TRUE(isValidUtf8(text.utf8));
    }
    EXPECT_EQ(decodeFileBytes("x\xFFy").utf8, "x\xEF\xBF\xBDy");
}

TEST(TextEncoding, TextCodePage936CannotHoldIsNotWritten) {
    EXPECT_FALSE(encodeForFile("\xF0\x9F\x98\x80", FileEncoding::Cp936)); // an emoji
    EXPECT_EQ(encodeForFile("", FileEncoding::Cp936), "");
}

} // namespace
} // namespace vorn::ide
