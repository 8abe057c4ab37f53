// The array method table: results and the array afterwards for every method,
// wrong counts, sizes too large to allocate, NaN in sort, shared storage.
#include "MethodCall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vorn {
namespace {

using namespace test;

// Every test calls the array methods through this one table, either through runCases or directly
// through callText.
class ArrayMethods : public StorageBalanced {
  protected:
    Lib_Array table_;
};

// One row of a table-driven test: call method with args on receiver, then compare the described
// result and the receiver's description afterwards; after catches changes made in place.
struct ArrayCase {
    Value receiver;
    const char* method;
    std::vector<Value> args;
    std::string result; // described result, or "ERROR " + message
    std::string after;  // the receiver afterwards
};

// before is taken ahead of the call because the call changes the receiver's shared storage even
// though c.receiver is const, so a failure reads like "[1, 2].append" with the starting contents.
void runCases(Lib_Array& table, const std::vector<ArrayCase>& cases) {
    for (const ArrayCase& c : cases) {
        std::string before = describe(c.receiver);
        EXPECT_EQ(callText(table, c.receiver, c.method, c.args), c.result) << before << "." << c.method;
        EXPECT_EQ(describe(c.receiver), c.after) << before << "." << c.method;
    }
}

// Four distinct values so that erase results show exactly which positions went: index 1 holds 20,
// index 3 holds 40.
Value tens() {
    return array({num(10), num(20), num(30), num(40)});
}

// A call written with empty parentheses still passes one undefined argument, so size and clear
// require exactly that one. resize ignores a negative size, a non-integer argument and a size too
// large to allocate, leaving the array unchanged; a fill value, when given, fills the new slots.
TEST_F(ArrayMethods, AppendSizeResizeClear) {
    runCases(
        table_,
        {
            {array({num(1)}), "append", {num(2)}, "null", "[1, 2]"},
            {array({}), "append", {none()}, "null", "[undefined]"},
            {array({}), "append", {num(1), num(2)}, "ERROR push_back() arguments number error\r\n", "[]"},
            {array({num(1), num(2)}), "size", {none()}, "2", "[1, 2]"},
            {array({}), "size", {num(1)}, "ERROR size() arguments number error\r\n", "[]"},
            {array({num(1), num(2), num(3)}), "resize", {num(1)}, "null", "[1]"},
            {array({num(1)}), "resize", {num(3)}, "null", "[1, undefined, undefined]"},
            {array({num(1)}), "resize", {num(3), str("x")}, "null", "[1, \"x\", \"x\"]"},
            {array({num(1)}), "resize", {num(-1)}, "null", "[1]"},
            {array({num(1)}), "resize", {str("2")}, "null", "[1]"},
            {array({num(1)}), "resize", {none()}, "null", "[1]"},
            {array({num(1)}), "resize", {num(std::numeric_limits<int32_t>::max())}, "null", "[1]"},
            {array({num(1)}),
             "resize",
             {num(1), num(2), num(3)},
             "ERROR resize() arguments number error\r\n",
             "[1]"},
            {array({num(1), num(2)}), "clear", {none()}, "null", "[]"},
            {array({num(1)}), "clear", {num(1)}, "ERROR clear() arguments number error\r\n", "[1]"},
        });
}

// erase with one index removes that element and gives 1, or gives 0 when the index is outside the
// array. With two, (1, 3) removes indices 1 and 2; a second index equal to the size or below the
// first gives null, and equal indices give 1 but remove nothing. insert gives 0 when the index
// equals the size, so it cannot append, and gives null for a non-integer index.
TEST_F(ArrayMethods, EraseAndInsert) {
    runCases(table_,
             {
                 {tens(), "erase", {num(1)}, "1", "[10, 30, 40]"},
                 {tens(), "erase", {num(1), num(3)}, "1", "[10, 40]"},
                 {tens(), "erase", {num(1), num(4)}, "null", "[10, 20, 30, 40]"},
                 {tens(), "erase", {num(2), num(1)}, "null", "[10, 20, 30, 40]"},
                 {tens(), "erase", {num(1), num(1)}, "1", "[10, 20, 30, 40]"},
                 {tens(), "erase", {num(4)}, "0", "[10, 20, 30, 40]"},
                 {tens(), "erase", {num(-1)}, "0", "[10, 20, 30, 40]"},
                 {tens(), "erase", {num(4), num(5)}, "0", "[10, 20, 30, 40]"},
                 {tens(), "erase", {str("1")}, "null", "[10, 20, 30, 40]"},
                 {tens(), "erase", {none()}, "null", "[10, 20, 30, 40]"},
                 {tens(), "erase", {num(0), str("2")}, "1", "[10, 20, 30, 40]"}, // j is the payload: 0
                 {tens(),
                  "erase",
                  {num(1), num(2), num(3)},
                  "ERROR erase() arguments number error\r\n",
                  "[10, 20, 30, 40]"},
                 {array({}), "insert", {num(0), num(5)}, "0", "[]"},
                 {array({num(1), num(2), num(3)}), "insert", {num(3), num(9)}, "0", "[1, 2, 3]"},
                 {array({num(1), num(2), num(3)}), "insert", {num(0), num(9)}, "1", "[9, 1, 2, 3]"},
                 {array({num(1), num(2), num(3)}), "insert", {num(2), str("x")}, "1", "[1, 2, \"x\", 3]"},
                 {array({num(1)}), "insert", {num(-1), num(9)}, "0", "[1]"},
                 {array({num(1)}), "insert", {str("0"), num(9)}, "null", "[1]"},
                 {array({num(1)}), "insert", {num(0)}, "ERROR insert() arguments number error\r\n", "[1]"},
             });
}

// Kinds sort in the order undefined, null, string, integer, float, and by value within a kind, so
// integer 5 precedes float 1.5. Strings compare byte by byte, putting "B" before "a" and "\xC0"
// after the ASCII strings. The result is 1; any single argument is accepted, while two give the
// count error that names restore().
TEST_F(ArrayMethods, SortOrdersByKindThenValue) {
    runCases(table_,
             {
                 {array({num(3), str("b"), real(1.5), str("a"), num(2)}),
                  "sort",
                  {none()},
                  "1",
                  "[\"a\", \"b\", 2, 3, 1.5]"},
                 {array({num(5), real(1.5), nullValue(), none(), str("ab"), str("a"), str("\xC0"), str("B")}),
                  "sort",
                  {num(0)},
                  "1",
                  "[undefined, null, \"B\", \"a\", \"ab\", \"\xC0\", 5, 1.5]"},
                 {array({}), "sort", {none()}, "1", "[]"},
                 {array({num(2), num(1)}),
                  "sort",
                  {num(1), num(2)},
                  "ERROR restore() arguments number error\r\n",
                  "[2, 1]"},
             });
}

// A NaN sorts after every other FLOAT, so the order stays a strict weak one
// and the sort stays inside the array (the sanitizer build checks the reads).
TEST_F(ArrayMethods, SortWithNaNKeepsEveryElement) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Value values = Value::makeArray(0);
    // 2000 floats: each index divisible by 3 (0, 3, ..., 1998, so 667 of them) holds NaN and the
    // rest hold (i * 7919) % 1000; one integer follows.
    for (int i = 0; i < 2000; ++i)
        values.array()->items.push_back(i % 3 == 0 ? real(nan)
                                                   : real(static_cast<double>((i * 7919) % 1000)));
    values.array()->items.push_back(num(1));
    EXPECT_EQ(callText(table_, values, "sort", {none()}), "1");
    const auto& items = values.array()->items;
    ASSERT_EQ(items.size(), 2001u);
    // The integer sorts before every float, so it must land at index 0 and the floats start at
    // index 1.
    EXPECT_EQ(items[0].intValue(), 1);
    size_t firstNan = 1;
    while (firstNan < items.size() && !std::isnan(items[firstNan].floatValue()))
        ++firstNan;
    // Every NaN must survive the sort, and all of them form the tail.
    EXPECT_EQ(items.size() - firstNan, 667u);
    // Starting at 2 checks each adjacent pair of the non-NaN floats, from index 1 up to the first
    // NaN.
    for (size_t i = 2; i < firstNan; ++i)
        EXPECT_LE(items[i - 1].floatValue(), items[i].floatValue());
    for (size_t i = firstNan; i < items.size(); ++i)
        EXPECT_TRUE(std::isnan(items[i].floatValue()));
}

// swap exchanges contents rather than storages, so b, which shares a's storage, sees the new
// contents too.
TEST_F(ArrayMethods, SwapExchangesContentsSeenByEveryHolder) {
    Value a = array({num(1), num(2)});
    Value b = a; // shares a's storage
    Value c = array({str("x")});
    ArrayStorage* storageOfA = a.array();
    EXPECT_EQ(callText(table_, a, "swap", {c}), "null");
    EXPECT_EQ(describe(a), "[\"x\"]");
    EXPECT_EQ(describe(b), "[\"x\"]");
    EXPECT_EQ(describe(c), "[1, 2]");
    EXPECT_EQ(a.array(), storageOfA); // storages keep their identity

    // A non-array or undefined argument, or the receiver's own storage, makes swap do nothing; it
    // still gives null. Two arguments give the count error naming restore().
    runCases(table_,
             {
                 {array({num(1)}), "swap", {num(5)}, "null", "[1]"},
                 {a, "swap", {b}, "null", "[\"x\"]"}, // the same storage: nothing happens
                 {array({num(1)}), "swap", {none()}, "null", "[1]"},
                 {array({num(1)}), "swap", {c, c}, "ERROR restore() arguments number error\r\n", "[1]"},
             });
}

// create2d(rows, cols[, fill]) replaces the receiver with rows arrays of cols copies of fill,
// undefined when fill is absent; arguments after fill are ignored. A zero dimension still replaces
// the contents, giving [[]] or []. A negative dimension or a shape too large to allocate leaves
// the receiver unchanged, even huge rows of zero columns. create3d does the same with three
// dimensions.
TEST_F(ArrayMethods, Create2dAnd3d) {
    const int32_t huge = std::numeric_limits<int32_t>::max();
    runCases(
        table_,
        {
            {array({num(7)}),
             "create2d",
             {num(2), num(3)},
             "null",
             "[[undefined, undefined, undefined], [undefined, undefined, undefined]]"},
            {array({}), "create2d", {num(2), num(2), num(0)}, "null", "[[0, 0], [0, 0]]"},
            {array({}), "create2d", {num(1), num(2), str("f"), str("ignored")}, "null", "[[\"f\", \"f\"]]"},
            {array({num(1), num(2), num(3)}), "create2d", {num(1), num(0)}, "null", "[[]]"},
            {array({num(1), num(2)}), "create2d", {num(0), num(5)}, "null", "[]"},
            {array({num(1)}), "create2d", {num(-1), num(2)}, "null", "[1]"},
            {array({num(1)}), "create2d", {num(2), num(-2)}, "null", "[1]"},
            {array({num(1)}), "create2d", {str("2"), num(3)}, "null", "[]"}, // a STRING's payload reads 0
            {array({num(1)}), "create2d", {num(100000), num(100000)}, "null", "[1]"},
            {array({num(1)}), "create2d", {num(huge), num(huge)}, "null", "[1]"},
            {array({num(1)}), "create2d", {num(huge), num(0)}, "null", "[1]"},
            {array({num(1)}), "create2d", {num(2)}, "ERROR restore() arguments number error\r\n", "[1]"},
            {array({}),
             "create3d",
             {num(2), num(2), num(2), str("x")},
             "null",
             "[[[\"x\", \"x\"], [\"x\", \"x\"]], [[\"x\", \"x\"], [\"x\", \"x\"]]]"},
            {array({num(4)}), "create3d", {num(1), num(2), num(1)}, "null", "[[[undefined], [undefined]]]"},
            {array({num(1)}), "create3d", {num(1), num(-1), num(1)}, "null", "[1]"},
            {array({num(1)}), "create3d", {num(1), num(100000), num(100000)}, "null", "[1]"},
            {array({num(1)}), "create3d", {num(huge), num(huge), num(huge), num(0)}, "null", "[1]"},
            {array({num(1)}),
             "create3d",
             {num(1), num(2)},
             "ERROR restore() arguments number error\r\n",
             "[1]"},
        });
}

// Each row gets its own storage, but an array fill is stored by sharing, so every cell points at
// fill's storage.
TEST_F(ArrayMethods, ShapesHaveARowStorageEachAndShareAContainerFill) {
    Value grid = array({});
    Value fill = array({num(0)});
    callText(table_, grid, "create2d", {num(2), num(2), fill});
    const auto& rows = grid.array()->items;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].array(), rows[1].array());
    EXPECT_EQ(rows[0].array()->items[0].array(), fill.array());
    EXPECT_EQ(rows[1].array()->items[1].array(), fill.array());
}

// append and insert store an array argument by sharing its storage, so both stored elements point
// at element's storage.
TEST_F(ArrayMethods, StoredCopiesKeepSharing) {
    Value a = array({});
    Value element = array({num(1)});
    callText(table_, a, "append", {element});
    callText(table_, a, "insert", {num(0), element});
    for (const Value& item : a.array()->items) {
        EXPECT_EQ(item.array(), element.array());
    }
}

// makeArray(-1) gives an array Value without storage; each listed method then gives null instead
// of touching storage, but the argument count is still checked, as the last call shows.
TEST_F(ArrayMethods, ReceiverWithoutStorageGivesNoResult) {
    Value bare = Value::makeArray(-1);
    for (const char* method : {"size", "clear", "sort", "_getptr"})
        EXPECT_EQ(callText(table_, bare, method, {none()}), "null") << method;
    EXPECT_EQ(callText(table_, bare, "append", {num(1)}), "null");
    EXPECT_EQ(callText(table_, bare, "erase", {num(0)}), "null");
    EXPECT_EQ(callText(table_, bare, "insert", {num(0), num(1)}), "null");
    EXPECT_EQ(callText(table_, bare, "create2d", {num(1), num(1)}), "null");
    EXPECT_EQ(callText(table_, bare, "_restore", {none()}), "null");
    EXPECT_EQ(callText(table_, bare, "size", {num(1)}), "ERROR size() arguments number error\r\n");
}

// Names the array table lacks are refused with a message naming them, even find, which the
// dictionary table does provide.
TEST_F(ArrayMethods, UnknownNames) {
    EXPECT_EQ(callText(table_, array({}), "foo", {none()}), "ERROR member foo not found.\r\n");
    EXPECT_EQ(callText(table_, array({}), "find", {num(1)}), "ERROR member find not found.\r\n");
    EXPECT_EQ(callText(table_, array({}), "substr", {num(1)}), "ERROR member substr not found.\r\n");
}

} // namespace
} // namespace vorn
