/*
 * Tests the settings file and the recent-files list kept in it: how decimalPrefix reads numbers,
 * how SettingsStore writes and reads the editor settings, and how RecentFiles adds, reloads and
 * drops paths. The RecentFilesTest fixture gives each test its own temporary folder, a store over
 * that folder and an empty list. Its open() repeats the window's add-then-reload step.
 */
#include "core/FileBytes.h"
#include "core/RecentFiles.h"
#include "core/SettingsStore.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

namespace vorn::ide {
namespace {

// Leading spaces are skipped and a sign is taken. Reading stops at the first non-digit, text with
// no digits gives 0, and values past the int range clamp: " 14x" gives 14 and "99999999999" gives
// INT_MAX.
TEST(DecimalPrefix, ReadsAsTheCLibraryDoes) {
    struct Case {
        const char* text;
        int number;
    };
    const Case cases[] = {{"12", 12},   {" 14x", 14},          {"-3", -3},          {"+7", 7},
                          {"abc", 0},   {"", 0},               {"99999999999", INT_MAX},
                          {"-99999999999", INT_MIN}};
    for (const Case& c : cases)
        EXPECT_EQ(decimalPrefix(c.text), c.number) << c.text;
}

// Writing fails while the folder is missing. Reading creates the folder and, with no file there,
// returns font size 12 and theme 0 without making the file.
TEST(SettingsStore, AMissingFolderIsCreatedAndGivesTheDefaults) {
    test::TempFolder home;
    SettingsStore store(home.file("Documents/Vorn"));
    EXPECT_FALSE(store.writeEditorSettings("16", true)); // no folder yet: nothing written
    EditorSettings settings = store.readEditorSettings();
    EXPECT_EQ(settings.fontSize, 12);
    EXPECT_EQ(settings.theme, 0);
    EXPECT_TRUE(std::filesystem::is_directory(home.file("Documents/Vorn")));
    EXPECT_FALSE(std::filesystem::exists(store.filePath()));
}

TEST(SettingsStore, WrittenSettingsAreReadBack) {
    test::TempFolder folder;
    SettingsStore store(folder.path());
    // The file gets CRLF line ends under a [Theme] section, and true is written as style=1, which
    // reads back as theme 1.
    ASSERT_TRUE(store.writeEditorSettings("16", true));
    EXPECT_EQ(readFileBytes(store.filePath()), "[Theme]\r\nfontsize=16\r\nstyle=1\r\n");
    EditorSettings settings = store.readEditorSettings();
    EXPECT_EQ(settings.fontSize, 16);
    EXPECT_EQ(settings.theme, 1);

    // Lines ending in a bare LF are read too, and a font size with no leading digits reads as 0
    // rather than the default 12.
    ASSERT_TRUE(writeFileBytes(store.filePath(), "[Theme]\nfontsize=big\n"));
    settings = store.readEditorSettings();
    EXPECT_EQ(settings.fontSize, 0); // not a number
    EXPECT_EQ(settings.theme, 0);    // missing: the default
}

class RecentFilesTest : public testing::Test {
  protected:
    test::TempFolder folder;
    SettingsStore store{folder.path()};
    RecentFiles recent;

    // Adds the path and reloads the list from the file, as the window does.
    void open(const std::string& path) {
        if (recent.add(path, store))
            recent.load(store);
    }
    std::vector<std::string> menu() const {
        std::vector<std::string> texts;
        for (const auto& entry : recent.menuEntries())
            texts.push_back(entry.second);
        return texts;
    }
};

TEST_F(RecentFilesTest, TheSameFileTwiceLeavesOneEntryAtTheTop) {
    open("/a.vn");
    open("/b.vn");
    open("/a.vn");
    open("/a.vn");
    EXPECT_EQ(menu(), (std::vector<std::string>{"1 /a.vn", "2 /b.vn"}));
    EXPECT_EQ(store.value("Recentfiles", "file1", ""), "/a.vn");
    EXPECT_EQ(store.value("Recentfiles", "file2", ""), "/b.vn");
}

TEST_F(RecentFilesTest, SevenFilesLeaveTheSixMostRecent) {
    for (int i = 1; i <= 7; ++i)
        open("/f" + std::to_string(i) + ".vn");
    EXPECT_EQ(menu(), (std::vector<std::string>{"1 /f7.vn", "2 /f6.vn", "3 /f5.vn", "4 /f4.vn", "5 /f3.vn",
                                                "6 /f2.vn"}));
    // A fresh RecentFiles loaded from the store sees the same order, so the list is stored and not
    // only held in memory; only six are kept, so slot 7 is empty.
    RecentFiles reloaded;
    reloaded.load(store);
    EXPECT_EQ(reloaded.slot(1), "/f7.vn");
    EXPECT_EQ(reloaded.slot(7), "");
}

TEST_F(RecentFilesTest, AClearedSlotIsDroppedInMemoryOnlyAndTheListIsWrittenWithoutGaps) {
    open("/a.vn");
    open("/b.vn");
    open("/c.vn");
    recent.clearSlot(2); // /b.vn could not be opened
    // clearSlot drops the entry in memory but the others keep their numbers, giving "1" and "3",
    // and file2 stays in the file. The next add rewrites the list as d, c, a with no gap.
    EXPECT_EQ(menu(), (std::vector<std::string>{"1 /c.vn", "3 /a.vn"}));
    EXPECT_EQ(store.value("Recentfiles", "file2", ""), "/b.vn");
    open("/d.vn");
    EXPECT_EQ(menu(), (std::vector<std::string>{"1 /d.vn", "2 /c.vn", "3 /a.vn"}));
    // Slot numbers outside the list, such as 0 and 8, give an empty text.
    EXPECT_EQ(recent.slot(0), "");
    EXPECT_EQ(recent.slot(8), "");
}

TEST(RecentFiles, NothingIsAddedWithoutASettingsFile) {
    RecentFiles recent;
    // With an empty settings folder, add fails and the list stays empty.
    EXPECT_FALSE(recent.add("/a.vn", SettingsStore("")));
    EXPECT_EQ(recent.slot(1), "");
}

TEST_F(RecentFilesTest, APathWithALineBreakIsNotWrittenIntoTheSettingsFile) {
    open("/a.vn");
    // A path holding line breaks is refused, so it neither reaches the menu nor puts a fontsize
    // key under [Theme].
    open("/x\n[Theme]\nfontsize=99.vn");
    EXPECT_EQ(menu(), (std::vector<std::string>{"1 /a.vn"}));
    EXPECT_EQ(store.value("Theme", "fontsize", "none"), "none");
}

} // namespace
} // namespace vorn::ide
