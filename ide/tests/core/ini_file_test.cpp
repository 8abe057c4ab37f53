/*
 * Checks IniDocument parsing and editing in memory, then readIniValue and writeIniValue against a
 * file in a fresh folder. Edits are expected to change only the line they concern and to follow
 * the document's own line ends.
 */
#include "core/FileBytes.h"
#include "core/IniFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace vorn::ide {
namespace {

TEST(IniDocument, ReadsValuesIgnoringCaseBlanksCommentsAndQuotes) {
    // Section and key names match in any case, blanks around keys and values are dropped, lines
    // starting with ";" are comments, and enclosing quotes are removed while the ";" and ","
    // inside them stay.
    IniDocument document("; comment\r\n[Theme]\r\n fontsize = 14 \r\nStyle=1\r\n[Other]\r\nfontsize=9\r\n"
                         "[Recentfiles]\r\nfile1=\"C:\\a b;c,d\\x.vn\"\r\n");
    EXPECT_EQ(document.value("theme", "FONTSIZE"), "14");
    EXPECT_EQ(document.value("Theme", "style"), "1");
    EXPECT_EQ(document.value("Other", "fontsize"), "9");
    EXPECT_EQ(document.value("Recentfiles", "file1"), "C:\\a b;c,d\\x.vn");
    EXPECT_FALSE(document.value("Theme", "missing"));
    EXPECT_FALSE(document.value("Missing", "fontsize"));
}

TEST(IniDocument, SettingKeepsOtherLinesAndTheirLineEnds) {
    struct Case {
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    // An empty document gets CRLF, and an existing key takes the new spelling. A new key goes
    // after the section's last entry, before the blank line; a new section is appended after the
    // last line has been ended.
    const Case cases[] = {
        {"", "Theme", "style", "1", "[Theme]\r\nstyle=1\r\n"},
        {"[Theme]\nfontsize=12\n", "Theme", "FontSize", "14", "[Theme]\nFontSize=14\n"},
        {"[Theme]\nfontsize=12\n\n[Init]\nDir=1\n", "Theme", "style", "0",
         "[Theme]\nfontsize=12\nstyle=0\n\n[Init]\nDir=1\n"},
        {"; keep\r\n[Init]\r\nDir=1", "Theme", "style", "1", "; keep\r\n[Init]\r\nDir=1\r\n[Theme]\r\nstyle=1"},
        {"[Recentfiles]\r\n", "Recentfiles", "file1", "/a b/it's $HOME.vn",
         "[Recentfiles]\r\nfile1=/a b/it's $HOME.vn\r\n"},
    };
    for (const Case& c : cases) {
        IniDocument document(c.before);
        document.setValue(c.section, c.key, c.value);
        EXPECT_EQ(document.text(), c.after) << c.before;
    }
}

TEST(IniFile, RoundTripThroughTheFile) {
    test::TempFolder folder;
    std::string path = folder.file("setting.ini");
    EXPECT_EQ(readIniValue(path, "Theme", "fontsize", "12"), "12");
    ASSERT_TRUE(writeIniValue(path, "Theme", "fontsize", "16"));
    ASSERT_TRUE(writeIniValue(path, "Recentfiles", "file1", "/home/u/\xE4\xB8\xAD.vn"));
    ASSERT_TRUE(writeIniValue(path, "Theme", "fontsize", "18"));
    EXPECT_EQ(readIniValue(path, "Theme", "fontsize", "12"), "18");
    EXPECT_EQ(readIniValue(path, "Recentfiles", "file1", ""), "/home/u/\xE4\xB8\xAD.vn");
    // The file is written with CRLF, with sections in the order they were first written.
    EXPECT_EQ(readFileBytes(path), "[Theme]\r\nfontsize=18\r\n[Recentfiles]\r\nfile1=/home/u/\xE4\xB8\xAD.vn\r\n");
    // A missing folder is not created.
    EXPECT_FALSE(writeIniValue(folder.file("missing/setting.ini"), "Theme", "style", "1"));
}

} // namespace
} // namespace vorn::ide
