// Storage registry and string sharing: what scripts cannot see directly.
#include "ValueBuilders.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vorn {
namespace {

using test::array;
using test::num;

using StorageTest = test::StorageBalanced;

TEST_F(StorageTest, CopiesShareStorageAndTheLastHolderFreesIt) {
    {
        Value first = Value::makeArray(3);
        EXPECT_EQ(live(), 1u);
        EXPECT_EQ(first.array()->refs.load(), 1u);
        {
            Value second = first;
            Value third;
            third = second;
            EXPECT_EQ(first.array(), third.array());
            EXPECT_EQ(first.array()->refs.load(), 3u);
        }
        EXPECT_EQ(first.array()->refs.load(), 1u);
        first = first; // self-assignment keeps the storage
        EXPECT_EQ(first.array()->refs.load(), 1u);
        Value dictionary = Value::makeDict();
        EXPECT_EQ(live(), 2u);
    }
    EXPECT_EQ(live(), 0u);
}

TEST_F(StorageTest, AdoptionTakesOnlyLiveRegisteredStorage) {
    Value live = Value::makeArray(1);
    Value adopted = Value::adoptArray(live.array());
    EXPECT_EQ(adopted.array(), live.array());
    EXPECT_EQ(live.array()->refs.load(), 2u);

    const void* freed = nullptr;
    {
        Value temporary = Value::makeDict();
        freed = temporary.dict();
    }
    Value late = Value::adoptDict(freed);
    EXPECT_TRUE(late.is(ValueType::Dict));
    EXPECT_EQ(late.dict(), nullptr);

    int foreign = 0;
    Value stray = Value::adoptArray(&foreign);
    EXPECT_TRUE(stray.is(ValueType::Array));
    EXPECT_EQ(stray.array(), nullptr);
    // An array pointer is not a dictionary and the other way round.
    EXPECT_EQ(Value::adoptDict(live.array()).dict(), nullptr);
    EXPECT_EQ(Value::adoptArray(nullptr).array(), nullptr);
}

TEST_F(StorageTest, AFreedSmallArrayCannotBeAdoptedWhileItWaitsForReuse) {
    const void* freed = nullptr;
    {
        Value pair = Value::makeArray(2);
        freed = pair.array();
        EXPECT_EQ(live(), 1u);
    }
    EXPECT_EQ(live(), 0u);
    EXPECT_EQ(Value::adoptArray(freed).array(), nullptr);
    // Storage made again, perhaps at the same address, is live and adoptable.
    Value again = Value::makeArray(2);
    EXPECT_EQ(live(), 1u);
    EXPECT_EQ(Value::adoptArray(again.array()).array(), again.array());
}

TEST_F(StorageTest, FreeingAnOuterArrayKeepsAnInnerOneThatIsStillHeld) {
    Value kept;
    {
        Value inner = array({num(1)});
        Value dropped = array({num(2)});
        Value outer = array({inner, dropped, array({dropped})});
        kept = inner;
        EXPECT_EQ(live(), 4u);
    }
    EXPECT_EQ(live(), 1u);
    ASSERT_NE(kept.array(), nullptr);
    EXPECT_EQ(kept.array()->refs.load(), 1u);
    EXPECT_EQ(kept.array()->items[0].intValue(), 1);
}

TEST_F(StorageTest, AVeryDeepChainIsFreedWithoutRecursion) {
    {
        Value chain = Value::makeArray(0);
        for (int level = 0; level < 1000000; ++level)
            chain = array({chain});
        EXPECT_EQ(live(), 1000001u);
    }
    EXPECT_EQ(live(), 0u);
}

TEST_F(StorageTest, StringsAreCopiedBeforeAChangeWhenShared) {
    Value original("abcdefghijk"); // longer than a value keeps inside
    Value copy = original;
    EXPECT_FALSE(original.ownsStringAlone());
    copy.appendString("d");
    EXPECT_EQ(original.str(), "abcdefghijk");
    EXPECT_EQ(copy.str(), "abcdefghijkd");
    EXPECT_TRUE(copy.ownsStringAlone());

    Value other = original;
    other.mutableStringData()[0] = 'X';
    EXPECT_EQ(original.str(), "abcdefghijk");
    EXPECT_EQ(other.str(), "Xbcdefghijk");
}

// Strings of up to kInlineTextSize bytes live in the value: each copy has
// bytes of its own, and growing past that size moves them to a buffer.
TEST_F(StorageTest, ShortStringsAreKeptInsideTheValue) {
    Value original("abc");
    Value copy = original;
    EXPECT_NE(copy.str().data(), original.str().data());
    EXPECT_TRUE(original.ownsStringAlone());
    copy.mutableStringData()[0] = 'X';
    EXPECT_EQ(original.str(), "abc");
    EXPECT_EQ(copy.str(), "Xbc");

    Value text(std::string_view("a\0cdefgh", Value::kInlineTextSize));
    text.setString(text.str().substr(1, 4)); // its own bytes
    EXPECT_EQ(text.str(), std::string_view("\0cde", 4));
    text.appendString(text.str()); // its own bytes, still inside
    EXPECT_EQ(text.str(), std::string_view("\0cde\0cde", 8));
    text.appendString(text.str()); // its own bytes, moved to a buffer
    EXPECT_EQ(text.str(), std::string_view("\0cde\0cde\0cde\0cde", 16));

    Value number(7);
    std::memcpy(number.extendString(3), "xyz", 3);
    EXPECT_EQ(number.str(), "xyz");
    Value moved = std::move(number);
    EXPECT_EQ(moved.str(), "xyz");
}

TEST_F(StorageTest, AStringHeldAloneGrowsInPlace) {
    Value text("x");
    text.appendString("y"); // the first growth leaves room
    const char* buffer = text.str().data();
    for (int i = 0; i < 5; ++i)
        text.appendString("z");
    EXPECT_EQ(text.str(), "xyzzzzz");
    EXPECT_EQ(text.str().data(), buffer);

    Value withNul(std::string_view("a\0b", 3));
    EXPECT_EQ(withNul.str().size(), 3u);
    text.appendString(text.str()); // appending itself
    EXPECT_EQ(text.str(), "xyzzzzzxyzzzzz");
}

} // namespace
} // namespace vorn
