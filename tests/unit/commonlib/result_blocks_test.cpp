// Result blocks of the helper library's exports: a string too long for a
// slot's 32-bit size gives no block (the exports' failure result) rather
// than a block whose slot stayed empty.
#include "BlockIO.h"
#include "Blocks.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vorn::test {
namespace {

using commonlib::fitsStringSlot;

TEST(ResultBlocks, StringSlotsHoldUpToTheLargest32BitSize) {
    const std::pair<size_t, bool> cases[] = {
        {0, true},
        {1, true},
        {static_cast<size_t>(INT32_MAX), true},
        {static_cast<size_t>(INT32_MAX) + 1, false},
        {SIZE_MAX, false},
    };
    for (const auto& [length, fits] : cases) EXPECT_EQ(fitsStringSlot(length), fits) << length;
}

TEST(ResultBlocks, EveryStringFillsItsSlot) {
    Block one(commonlib::stringResult(std::string_view("a\0b", 3)));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->count, 1);
    EXPECT_EQ(stringAt(one.get(), 0), std::string("a\0b", 3));
    Block empty(commonlib::stringResult({}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(stringAt(empty.get(), 0), "");
    Block several(commonlib::stringsResult({"x", "", "yz"}));
    ASSERT_TRUE(several);
    ASSERT_EQ(several->count, 3);
    EXPECT_EQ(stringAt(several.get(), 2), "yz");
}

} // namespace
} // namespace vorn::test
