/*
 * Checks fileArgument: the program's name, quoted or bare, is skipped and the rest is returned
 * unquoted, spaces included. Blanks alone, an unclosed quote or empty input give an empty string.
 */
#include "core/CommandLine.h"

#include <gtest/gtest.h>

namespace vorn::ide {
namespace {

TEST(CommandLine, FileArgument) {
    struct Case {
        const char* commandLine;
        const char* file;
    };
    // A bare program path may contain .exe in a folder name.
    const Case cases[] = {
        {"VornIDE.exe", ""},
        {"\"C:\\Program Files\\Vorn\\VornIDE.exe\"", ""},
        {"\"C:\\Program Files\\Vorn\\VornIDE.exe\"   ", ""},
        {"\"C:\\Program Files\\Vorn\\VornIDE.exe\" \"D:\\my work\\a.vn\"", "D:\\my work\\a.vn"},
        {"VornIDE.exe D:\\my work\\a.vn", "D:\\my work\\a.vn"},
        {"C:\\tools.exe\\VornIDE.exe  \"b.vsp\" ", "b.vsp"},
        {"\"C:\\Vorn\\VornIDE.exe\"\"D:\\a.vn\"", "D:\\a.vn"},
        {"\"unclosed", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileArgument(c.commandLine), c.file) << c.commandLine;
}

} // namespace
} // namespace vorn::ide
