// The string method table: every method's main paths, wrong counts, kinds
// that give no result, and positions beyond the end.
#include "MethodCall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using namespace test;

// One call of a string method: the receiver's text, the method name, its arguments and the text
// callText must return.
struct StringCase {
    std::string receiver;
    const char* method;
    std::vector<Value> args;
    std::string expected; // described result, or "ERROR " + message
};

// Every case uses a new receiver built from its text and one shared table. Afterwards the
// receiver's text is checked, so each method must return a new string and leave the receiver as it
// was.
void runCases(const std::vector<StringCase>& cases) {
    Lib_String table;
    for (const StringCase& c : cases) {
        // Built through string_view so that a receiver with an embedded NUL, such as the
        // three-byte "a\0b" in the size cases, keeps every byte.
        Value receiver(std::string_view(c.receiver));
        std::string args;
        // The argument descriptions are only used in the failure message.
        for (const Value& arg : c.args)
            args += describe(arg) + " ";
        EXPECT_EQ(callText(table, receiver, c.method, c.args), c.expected)
            << '"' << c.receiver << "\"." << c.method << "( " << args << ")";
        EXPECT_EQ(receiver.str(), c.receiver) << "the receiver never changes";
    }
}

// substr takes a start and an optional length, and the length is clipped at the end, so (0, 100)
// gives all of "hello". A start of 5 or more gives "". A negative start or length, a non-INT
// argument (a string, the real 2.0) or no argument gives null, while three arguments give a count
// error.
TEST(StringMethods, Substr) {
    runCases({
        {"hello", "substr", {num(1)}, "\"ello\""},
        {"hello", "substr", {num(1), num(3)}, "\"ell\""},
        {"hello", "substr", {num(0), num(100)}, "\"hello\""},
        {"hello", "substr", {num(5)}, "\"\""},
        {"hello", "substr", {num(9)}, "\"\""}, // past the end: empty, like at the end
        {"hello", "substr", {num(9), num(2)}, "\"\""},
        {"hello", "substr", {num(-1)}, "null"},
        {"hello", "substr", {num(1), num(-1)}, "null"},
        {"hello", "substr", {str("1")}, "null"},
        {"hello", "substr", {num(1), real(2.0)}, "null"},
        {"hello", "substr", {none()}, "null"},
        {"hello", "substr", {num(1), num(2), num(3)}, "ERROR substr() arguments number error\r\n"},
    });
}

// find searches forward from the start: "l" from 3 gives 3, from 4 gives -1. An empty needle
// matches at the start while the start is at most the size (5 gives 5, 6 gives -1). For rfind the
// start is the last position a match may begin: "l" from 2 gives 2, from 1 gives -1. A negative or
// non-INT start is ignored, so the search runs from the end, and an empty needle from 9 lands at
// 5. A needle that is not a string gives -1.
TEST(StringMethods, FindAndRfind) {
    runCases({
        {"hello", "find", {str("l")}, "2"},
        {"hello", "rfind", {str("l")}, "3"},
        {"hello", "find", {str("l"), num(4)}, "-1"},
        {"hello", "find", {str("l"), num(3)}, "3"},
        {"hello", "find", {str("z")}, "-1"},
        {"hello", "find", {num(5)}, "-1"},
        {"hello", "find", {none()}, "-1"},
        {"hello", "find", {str(""), num(2)}, "2"},
        {"hello", "find", {str(""), num(5)}, "5"},
        {"hello", "find", {str(""), num(6)}, "-1"},
        {"hello", "find", {str("l"), num(-1)}, "-1"}, // a negative start lies beyond every end
        {"hello", "find", {str("l"), str("x")}, "2"}, // a start that is not an INT is ignored
        {"hello", "rfind", {str("l"), num(2)}, "2"},
        {"hello", "rfind", {str("l"), num(1)}, "-1"},
        {"hello", "rfind", {str("l"), num(-1)}, "3"},
        {"hello", "rfind", {str("l"), real(2.0)}, "3"},
        {"hello", "rfind", {str(""), num(9)}, "5"},
        {"hello", "rfind", {str(""), num(2)}, "2"},
        {"hello", "rfind", {num(1)}, "-1"},
        {"hello", "find", {str("l"), num(1), num(2)}, "ERROR find() arguments number error\r\n"},
        {"hello", "rfind", {str("l"), num(1), num(2)}, "ERROR rfind() arguments number error\r\n"},
    });
}

// With two strings, every non-overlapping match is replaced left to right, so "aaaa" with "aa" to
// "a" gives "aa". With three arguments (start, length, text) a range is replaced. A length of -1
// or past the end runs to the end: (2, -1, "y") keeps "he" and gives "hey". A start of 5 appends;
// a negative start, or one past the end, leaves the text unchanged. A non-INT position or a
// non-string text gives null.
TEST(StringMethods, Replace) {
    runCases({
        {"hello", "replace", {str("l"), str("L")}, "\"heLLo\""},
        {"aaaa", "replace", {str("aa"), str("a")}, "\"aa\""},
        {"aXa", "replace", {str("a"), str("aa")}, "\"aaXaa\""}, // inserted text is not searched again
        {"hello", "replace", {str("z"), str("L")}, "\"hello\""},
        {"hello", "replace", {str("hello"), str("")}, "\"\""},
        {"hello", "replace", {str(""), str("x")}, "\"hello\""}, // an empty old text changes nothing
        {"hello", "replace", {str("l"), num(5)}, "null"},
        {"hello", "replace", {num(0), num(1), str("J")}, "\"Jello\""},
        {"hello", "replace", {num(-1), num(1), str("J")}, "\"hello\""},
        {"hello", "replace", {num(2), num(-1), str("y")}, "\"hey\""},
        {"hello", "replace", {num(1), num(100), str("a")}, "\"ha\""},
        {"hello", "replace", {num(5), num(1), str("!")}, "\"hello!\""},
        {"hello", "replace", {num(9), num(1), str("!")}, "\"hello\""}, // past the end: unchanged
        {"hello", "replace", {num(0), str("1"), str("J")}, "null"},
        {"hello", "replace", {num(0), num(1), num(2)}, "null"},
        {"hello", "replace", {str("l")}, "ERROR replace() arguments number error\r\n"},
        {"hello",
         "replace",
         {num(1), num(2), str("a"), str("b")},
         "ERROR replace() arguments number error\r\n"},
    });
}

// Empty pieces before, between and after separators are kept, so n separators give n+1 pieces and
// ",a," gives three. An empty receiver gives one empty piece. A separator that is not a string, or
// none at all, gives null.
TEST(StringMethods, Split) {
    runCases({
        {"a,b,,c", "split", {str(",")}, "[\"a\", \"b\", \"\", \"c\"]"},
        {",a,", "split", {str(",")}, "[\"\", \"a\", \"\"]"},
        {"a--b--c", "split", {str("--")}, "[\"a\", \"b\", \"c\"]"},
        {"abc", "split", {str(";")}, "[\"abc\"]"},
        {"", "split", {str(",")}, "[\"\"]"},
        {"abc", "split", {str("")}, "[\"abc\"]"}, // an empty separator: one piece
        {"abc", "split", {num(1)}, "null"},
        {"abc", "split", {none()}, "null"},
        {"abc", "split", {str(","), num(1)}, "ERROR split() arguments number error\r\n"},
    });
}

// size counts bytes, NUL included. insert accepts a position from 0 to the size; any other
// position, or a non-string text, returns the text unchanged rather than null. For erase, a count
// of -1 or past the end removes through the end, so (1, 2) gives "hlo". A start at or past the
// size, a negative start or a non-INT count leaves the text unchanged.
TEST(StringMethods, SizeInsertErase) {
    runCases({
        {"hello", "size", {none()}, "5"},
        {"", "size", {none()}, "0"},
        {std::string("a\0b", 3), "size", {none()}, "3"},
        {"hello", "size", {num(1)}, "ERROR size() arguments number error\r\n"},
        {"hello", "insert", {num(0), str(">>")}, "\">>hello\""},
        {"hello", "insert", {num(5), str("!")}, "\"hello!\""},
        {"hello", "insert", {num(9), str("!")}, "\"hello\""}, // past the end: unchanged
        {"hello", "insert", {num(-1), str("!")}, "\"hello\""},
        {"hello", "insert", {num(0), num(1)}, "\"hello\""},
        {"hello", "insert", {num(1)}, "ERROR insert() arguments number error\r\n"},
        {"hello", "erase", {num(1), num(-1)}, "\"h\""},
        {"hello", "erase", {num(1), num(2)}, "\"hlo\""},
        {"hello", "erase", {num(1), num(100)}, "\"h\""},
        {"hello", "erase", {num(5), num(1)}, "\"hello\""},
        {"hello", "erase", {num(9), num(1)}, "\"hello\""}, // past the end: unchanged
        {"hello", "erase", {num(-1), num(1)}, "\"hello\""},
        {"hello", "erase", {num(1), str("2")}, "\"hello\""},
        {"hello", "erase", {num(1)}, "ERROR erase() arguments number error\r\n"},
    });
}

// trim, ltrim and rtrim strip only space, tab, CR and LF, and all-whitespace text becomes "".
// lower and upper change only ASCII letters. The neighbours of the letter ranges ('@', '[', '`',
// '{') and bytes above 127 pass through unchanged.
TEST(StringMethods, TrimAndCase) {
    runCases({
        {" \t\r\n a b \n", "trim", {none()}, "\"a b\""},
        {" \t\r\n a b \n", "ltrim", {none()}, "\"a b \n\""},
        {" \t\r\n a b \n", "rtrim", {none()}, "\" \t\r\n a b\""},
        {" \t\r\n", "trim", {none()}, "\"\""},
        {" \t\r\n", "ltrim", {none()}, "\"\""},
        {" \t\r\n", "rtrim", {none()}, "\"\""},
        {"", "trim", {none()}, "\"\""},
        {"\va\f", "trim", {none()}, "\"\va\f\""}, // only space, tab, CR and LF are whitespace
        {"x", "trim", {num(1)}, "ERROR trim() arguments number error\r\n"},
        {"x", "ltrim", {num(1)}, "ERROR ltrim() arguments number error\r\n"},
        {"x", "rtrim", {num(1)}, "ERROR rtrim() arguments number error\r\n"},
        {"HeLLo 1@[\xC4", "lower", {none()}, "\"hello 1@[\xC4\""},
        {"abcz`{\xE4", "upper", {none()}, "\"ABCZ`{\xE4\""},
        {"", "upper", {none()}, "\"\""},
        {"x", "lower", {num(1)}, "ERROR lower() arguments number error\r\n"},
        {"x", "upper", {num(1)}, "ERROR upper() arguments number error\r\n"},
    });
}

// Names served by other tables, such as append and begin, are unknown here, like any other name.
TEST(StringMethods, UnknownNames) {
    runCases({
        {"hello", "foo", {none()}, "ERROR member foo not found.\r\n"},
        {"hello", "append", {num(1)}, "ERROR member append not found.\r\n"},
        {"hello", "begin", {none()}, "ERROR member begin not found.\r\n"},
    });
}

TEST(StringMethods, ResultsCarryNoAttributes) {
    Lib_String table;
    Value receiver("hello");
    // The receiver carries a name attribute, which must not be copied into the result.
    receiver.setNameAttr(3);
    Value result;
    callText(table, receiver, "insert", {num(9), str("x")}, &result); // the unchanged copy
    EXPECT_EQ(result.str(), "hello");
    EXPECT_FALSE(result.hasAttrs());
}

// Ten megabytes through split and replace: both build their result in one pass.
TEST(StringMethods, LargeTextsSplitAndReplaceInOnePass) {
    // 2,500,000 copies of "abc," make 10,000,000 bytes, ending with a separator.
    std::string text;
    for (int i = 0; i < 2'500'000; ++i)
        text += "abc,";
    Lib_String table;
    Value receiver{std::string_view(text)};

    Value pieces;
    callText(table, receiver, "split", {str(",")}, &pieces);
    ASSERT_TRUE(pieces.array());
    // The trailing separator adds one final empty piece, so there are 2,500,001 pieces.
    EXPECT_EQ(pieces.array()->items.size(), 2'500'001u);
    EXPECT_EQ(pieces.array()->items.back().str(), "");

    Value replaced;
    callText(table, receiver, "replace", {str(","), str(";;")}, &replaced);
    // Each comma becomes two bytes, adding 2,500,000 bytes in all.
    EXPECT_EQ(replaced.str().size(), text.size() + 2'500'000u);
    callText(table, receiver, "replace", {str("abc"), str("")}, &replaced);
    EXPECT_EQ(replaced.str(), std::string(2'500'000, ','));
    // An empty separator returns the whole text as one piece.
    callText(table, receiver, "split", {str("")}, &pieces);
    EXPECT_EQ(pieces.array()->items.size(), 1u);
}

} // namespace
} // namespace vorn
