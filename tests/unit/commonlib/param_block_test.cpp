// The parameter block's layout and the six block functions.
#include "Blocks.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace vorn::test {
namespace {

// The header is pinned to 16 bytes: capacity at 0 and count at 4, so each is four bytes wide, then
// items at 8. Reordering or widening a field stops the build here instead of failing at run time.
static_assert(offsetof(ParamBlock, capacity) == 0);
static_assert(offsetof(ParamBlock, count) == 4);
static_assert(offsetof(ParamBlock, items) == 8);
static_assert(sizeof(ParamBlock) == 16);
// Each slot is 16 bytes as well: the data pointer first, then a four-byte size at 8 and the kind
// at 12.
static_assert(offsetof(ParamItem, data) == 0);
static_assert(offsetof(ParamItem, size) == 8);
static_assert(offsetof(ParamItem, kind) == 12);
static_assert(sizeof(ParamItem) == 16);

TEST(ParamBlock, CreateGivesEmptySlots) {
    Block block(create_params(3));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->capacity, 3);
    EXPECT_EQ(block->count, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(block->items[i].data, nullptr);
        EXPECT_EQ(block->items[i].size, 0);
        EXPECT_EQ(block->items[i].kind, VORN_SLOT_EMPTY);
    }
}

// Counts of zero or less yield null, and every add function and delete_params must return quietly
// when given no block.
TEST(ParamBlock, NoBlockForCountsBelowOne) {
    EXPECT_EQ(create_params(0), nullptr);
    EXPECT_EQ(create_params(-1), nullptr);
    add_int(nullptr, 1);
    add_double(nullptr, 1.0);
    add_string(nullptr, "x", 1);
    add_ptr(nullptr, nullptr);
    delete_params(nullptr);
}

// 5000000000 does not fit in 32 bits, so reading it back shows integers are kept in 8 bytes. The
// string's size counts its 3 bytes, embedded NUL included, while the copy holds a fourth,
// terminating NUL. The pointer slot's data points at a stored copy of the pointer value, which
// must equal &target.
TEST(ParamBlock, EachKindIsCopiedWithItsSize) {
    int target = 0;
    Block block = makeBlock({5000000000LL, 2.5, std::string("A\0B", 3), static_cast<void*>(&target)});
    ASSERT_EQ(block->count, 4);
    EXPECT_EQ(block->items[0].kind, VORN_SLOT_INT);
    EXPECT_EQ(block->items[0].size, 8);
    EXPECT_EQ(intAt(block.get(), 0), 5000000000LL);
    EXPECT_EQ(block->items[1].kind, VORN_SLOT_DOUBLE);
    EXPECT_EQ(block->items[1].size, 8);
    EXPECT_EQ(*static_cast<double*>(block->items[1].data), 2.5);
    EXPECT_EQ(block->items[2].kind, VORN_SLOT_STRING);
    EXPECT_EQ(block->items[2].size, 3);
    EXPECT_EQ(std::memcmp(block->items[2].data, "A\0B\0", 4), 0); // the bytes, then a NUL
    EXPECT_EQ(block->items[3].kind, VORN_SLOT_POINTER);
    EXPECT_EQ(block->items[3].size, 8);
    EXPECT_EQ(*static_cast<void**>(block->items[3].data), &target);
}

// A negative length is refused while there is still room. With capacity 2 the third add_int is
// dropped and slot 1 still holds 2.
TEST(ParamBlock, FullBlocksAndNegativeLengthsAddNothing) {
    Block block(create_params(2));
    add_string(block.get(), "abc", -1);
    EXPECT_EQ(block->count, 0);
    add_int(block.get(), 1);
    add_int(block.get(), 2);
    add_int(block.get(), 3);
    EXPECT_EQ(block->count, 2);
    EXPECT_EQ(intAt(block.get(), 1), 2);
}

// An empty string of length 0 still takes a slot that holds a one-byte NUL buffer, while slots 2
// and 3 stay empty.
TEST(ParamBlock, DeleteFreesOnlyFilledSlots) {
    Block block(create_params(4));
    add_string(block.get(), "", 0);
    add_int(block.get(), 7);
    EXPECT_EQ(block->count, 2);
    EXPECT_EQ(block->items[0].size, 0);
    EXPECT_EQ(static_cast<const char*>(block->items[0].data)[0], '\0');
    // The sanitizer build reports a leak or a bad free here if any.
}

} // namespace
} // namespace vorn::test
