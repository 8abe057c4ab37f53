// How much a read from a stream can give: the rest of a regular file, or
// unknown for a file that reports no size although it has contents.
#include "platform/FileStreams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

namespace vorn {
namespace {

TEST(BytesLeftToRead, TheRestOfARegularFile) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("hello", file);
    std::rewind(file);
    EXPECT_EQ(bytesLeftToRead(file), 5u);
    std::fgetc(file);
    EXPECT_EQ(bytesLeftToRead(file), 4u);
    std::fclose(file);
}

#ifndef _WIN32
TEST(BytesLeftToRead, UnknownForASystemFileThatReportsNoSize) {
    std::FILE* file = std::fopen("/proc/self/limits", "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(bytesLeftToRead(file), SIZE_MAX);
    std::fclose(file);
}
#endif

} // namespace
} // namespace vorn
