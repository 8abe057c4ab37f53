// The empty string and the one-byte strings are shared constants: pieces that
// split, substr and indexing make point at the same text, and copy-on-write
// still separates a copy that is changed.
#include "../builtins/MethodCall.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vorn {
namespace {

using namespace test;

class SharedStrings : public StorageBalanced {};

TEST_F(SharedStrings, OneByteTextsAreOneConstantEach) {
    Value a("x");
    Value b(std::string_view("xyz").substr(0, 1));
    EXPECT_EQ(a.str().data(), b.str().data());
    EXPECT_NE(Value("y").str().data(), a.str().data());
    EXPECT_FALSE(a.ownsStringAlone());
    EXPECT_EQ(Value("").str().size(), 0u);
}

// A reader fills a new string in place; fewer bytes than asked keep only
// those, and one or none become the shared constants.
TEST_F(SharedStrings, StringsFilledInPlaceKeepWhatWasWritten) {
    const std::pair<size_t, std::string_view> cases[] = {{6, "abcdef"}, {3, "abc"}, {1, "a"}, {0, ""}};
    for (const auto& [kept, text] : cases) {
        Value value(42);
        char* bytes = value.setStringToFill(6);
        std::memcpy(bytes, "abcdef", 6);
        value.shortenFilledString(kept);
        ASSERT_TRUE(value.is(ValueType::String));
        EXPECT_EQ(value.str(), text);
        if (kept == 1) {
            EXPECT_EQ(value.str().data(), Value("a").str().data());
        }
    }
}

TEST_F(SharedStrings, SplitPiecesShareTheirText) {
    Lib_String table;
    Value pieces;
    ASSERT_EQ(callText(table, Value("bab"), "split", {str("a")}, &pieces), "[\"b\", \"b\"]");
    const auto& items = pieces.array()->items;
    EXPECT_EQ(items[0].str().data(), items[1].str().data());
    EXPECT_EQ(items[0].str().data(), Value("b").str().data());
}

TEST_F(SharedStrings, EditingACopySeparatesIt) {
    Value original("q");
    Value copy = original;
    copy.appendString("r");
    EXPECT_EQ(original.str(), "q");
    EXPECT_EQ(copy.str(), "qr");

    Value edited("q");
    edited.mutableStringData()[0] = 'z';
    EXPECT_EQ(edited.str(), "z");
    EXPECT_EQ(Value("q").str(), "q") << "the shared constant is never written";
    EXPECT_TRUE(edited.ownsStringAlone());
}

} // namespace
} // namespace vorn
