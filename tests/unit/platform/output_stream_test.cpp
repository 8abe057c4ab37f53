// The mark that an output stream carried an error line, from which the
// interpreter's exit status is decided.
#include "platform/OutputStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace vorn {
namespace {

// Rewinds first, so the whole file is read back from its start whatever the stream's position was.
std::string contents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int ch = std::fgetc(file); ch != EOF; ch = std::fgetc(file)) text.push_back(static_cast<char>(ch));
    return text;
}

// Text shaped exactly like an error line, written through the plain write, must not set the mark;
// only writeErrorLine does. All three pieces still reach the file in order.
TEST(OutputStreamErrorLine, OnlyAnErrorLineMarksTheStream) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        OutputStream out(file, false);
        out.write("text: (file: a.vn line: 1, column: 2)\r\n");
        EXPECT_FALSE(out.carriedErrorLine()) << "ordinary output that looks like an error line";
        out.writeErrorLine("boom: x (file: a.vn line: 1, column: 2)\r\n");
        EXPECT_TRUE(out.carriedErrorLine());
        out.write("after\n");
    }
    // The stream has gone out of scope by now, so this checks what reached the file once it was
    // destroyed.
    EXPECT_EQ(contents(file), "text: (file: a.vn line: 1, column: 2)\r\n"
                              "boom: x (file: a.vn line: 1, column: 2)\r\n"
                              "after\n");
    std::fclose(file);
}

// Once closeForExit has run, an error line is dropped: nothing is written and the mark stays
// unset.
TEST(OutputStreamErrorLine, ALineAfterTheCloseForExitIsNeitherWrittenNorCounted) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        OutputStream out(file, false);
        out.write("done\n");
        out.closeForExit();
        out.writeErrorLine("late: x (file: a.vn line: 1, column: 2)\r\n");
        EXPECT_FALSE(out.carriedErrorLine());
    }
    EXPECT_EQ(contents(file), "done\n");
    std::fclose(file);
}

} // namespace
} // namespace vorn
