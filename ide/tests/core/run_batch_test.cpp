/*
 * Checks batchQuote and runBatchText. A path is wrapped in double quotes with each % doubled and
 * other batch characters left as they are. A double quote, CR, LF or NUL gives nullopt, in either
 * path of the batch text.
 */
#include "core/RunBatch.h"

#include <gtest/gtest.h>

namespace vorn::ide {
namespace {

TEST(RunBatch, QuotesEachPathAndDoublesPercentSigns) {
    struct Case {
        std::string path;
        std::string quoted;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"C:\\Users\\me\\my file.vn", "\"C:\\Users\\me\\my file.vn\""},
        {"C:\\100%\\%PATH%.vn", "\"C:\\100%%\\%%PATH%%.vn\""},
        {"C:\\a&b^c!(d).vn", "\"C:\\a&b^c!(d).vn\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(batchQuote(c.path), c.quoted) << c.path;
}

TEST(RunBatch, RefusesWhatCannotStayOneArgument) {
    // The length 6 keeps the NUL inside the last string.
    const std::string paths[] = {"C:\\a\"&calc.vn", "C:\\a\r\nb.vn", "C:\\a\nb.vn", std::string("C:\\a\0b", 6)};
    for (const std::string& path : paths)
        EXPECT_EQ(batchQuote(path), std::nullopt);
    EXPECT_EQ(runBatchText("C:\\Vorn\\Vorn.exe", "C:\\x\"y.vn"), std::nullopt);
    EXPECT_EQ(runBatchText("C:\\Vo\"rn\\Vorn.exe", "C:\\x.vn"), std::nullopt);
}

TEST(RunBatch, TextRunsTheInterpreterAndPauses) {
    // Each line ends with CRLF.
    EXPECT_EQ(runBatchText("C:\\Program Files\\Vorn\\Vorn32.exe", "D:\\work\\50% done.vn"),
              "@echo off\r\n \"C:\\Program Files\\Vorn\\Vorn32.exe\" \"D:\\work\\50%% done.vn\"\r\n PAUSE\r\n EXIT");
}

} // namespace
} // namespace vorn::ide
