// The sprintf/printf formatter.
#include "ValueBuilders.h"
#include "builtins/Format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using namespace test;

// Each message ends in a carriage return and line feed, so a failing case's message must match
// these bytes exactly, line ending included.
constexpr const char* kNumber = "sprintf argument number error\r\n";
constexpr const char* kType = "sprintf argument type error\r\n";

// `expected` is compared with the output text when `fails` is false, and with the returned message
// when it is true.
struct FormatCase {
    std::string format;
    std::vector<Value> args;
    std::string expected; // the text, or the error message when `fails`
    bool fails = false;
};

FormatCase ok(std::string format, std::vector<Value> args, std::string expected) {
    return {std::move(format), std::move(args), std::move(expected), false};
}
FormatCase error(std::string format, std::vector<Value> args, const char* message) {
    return {std::move(format), std::move(args), message, true};
}

// Worked case: "100%% done %d" with 5 and 6 gives "100% done 6". The first piece runs from the
// percent sign to the "d" of "done", so it is "%% d". It uses 5 and prints "% d", because the C
// rules read "%%" as one percent sign. Then "one " follows, and "%d" uses 6.
TEST(Format, Table) {
    // A format with a zero byte in the middle, made with an explicit length because a C string
    // literal would stop at the zero.
    const std::string bin = std::string("a\0%d", 4);
    const std::vector<FormatCase> cases = {
        // lengths and argument counts
        error("a", {}, kNumber),
        error("", {}, kNumber),
        error("", {num(1)}, kNumber),
        ok("ab", {}, "ab"),
        ok("50%", {}, "50%"),
        ok("%d 50%", {num(7)}, "7 50%"),
        ok("%d", {num(1), num(2)}, "1"),
        error("%s-%s", {str("a")}, kNumber),
        ok("%s-%s", {str("a"), str("b"), str("c")}, "a-b"),
        error("%d %d", {num(1), str("xy")}, kType),
        // letters and argument kinds
        ok("%d", {str("A")}, "65"),
        ok("%d", {str("\xff")}, "-1"),
        ok("%c", {num(66)}, "B"),
        ok("%c", {str("z")}, "z"),
        ok("%c", {num(0)}, std::string(1, '\0')),
        error("%d", {str("AB")}, kType),
        error("%d", {str("")}, kType),
        error("%f", {num(1)}, kType),
        error("%d", {real(1.5)}, kType),
        error("%s", {num(1)}, kType),
        error("%x", {Value::null()}, kType),
        ok("%x|%X|%o", {num(255), num(255), num(8)}, "ff|FF|10"),
        ok("%x", {num(-1)}, "ffffffff"),
        ok("%lx", {num(-1)}, "ffffffff"),
        ok("%ld|%lf", {num(-5), real(0.5)}, "-5|0.500000"),
        ok("%f", {real(1.5)}, "1.500000"),
        ok("%5.1f|%-4d|%x", {real(3.14159), num(7), num(255)}, "  3.1|7   |ff"),
        ok("%05d|%+d|% d|%#x|%#o", {num(42), num(3), num(3), num(255), num(8)}, "00042|+3| 3|0xff|010"),
        ok("%-8s|", {str("ab")}, "ab      |"),
        ok("%8s|", {str("ab")}, "      ab|"),
        ok("%.2s|%5.1s|", {str("abc"), str("xyz")}, "ab|    x|"),
        ok("%s", {Value(std::string_view("ab\0cd", 5))}, "ab"),
        ok("%s", {str("")}, ""),
        // pieces are never scanned again
        ok("%s|%d", {str("%d"), num(4)}, "%d|4"),
        // "%%" is not an escape: the conversion runs to the next letter
        ok("100%% done %d", {num(5), num(6)}, "100% done 6"),
        error("100%% done %d", {num(5)}, kNumber),
        ok("%%d", {num(9)}, "%d"),
        ok("%%%d", {num(9)}, "%9"),
        ok("%% s", {str("a")}, "% s"),
        error("%% s", {num(1)}, kType),
        // a zero byte ends the scan; the rest stays as written
        ok(bin, {}, bin),
        ok("%d" + bin, {num(1)}, "1" + bin),
        ok("ab%", {num(1)}, "ab%"),
        ok("%q", {num(1)}, "%q"),
        // conversions the formatter will not hand on: written as they stand
        ok("%*d", {num(5)}, "%*d"),
        ok("%.*f", {real(1.0)}, "%.*f"),
        ok("%lld", {num(5)}, "%lld"),
        ok("%hd", {num(5)}, "%hd"),
        ok("%I64d", {num(5)}, "%I64d"),
        ok("%i items", {str("z")}, "%i items"),
        ok("%e or %d", {num(1), num(2)}, "%e or 2"), // the "o" of "or" ends the first one
        ok("%n%d", {num(1)}, "%n%d"),
        ok("%p%x", {num(1)}, "%p%x"),
        ok("%1$d", {num(1)}, "%1$d"),
        ok("%5%d", {num(1)}, "%5%d"),
    };
    // The format is copied into `text` because formatText writes its result into that same string.
    for (size_t i = 0; i < cases.size(); ++i) {
        const FormatCase& c = cases[i];
        std::string text = c.format;
        std::string message;
        // On failure formatText returns false and fills `message`; the table does not check what
        // `text` holds then.
        bool success = formatText(text, c.args, message);
        // The trace names the case's index and format, so a failed check shows which row caused
        // it.
        SCOPED_TRACE("case " + std::to_string(i) + ": " + c.format);
        EXPECT_EQ(success, !c.fails);
        if (c.fails)
            EXPECT_EQ(message, c.expected);
        else
            EXPECT_EQ(text, c.expected);
    }
}

// Number pieces are cut at 1023 bytes; string pieces are not, but their
// padding is limited to 1 MiB.
TEST(Format, HugeWidthsAndPrecisions) {
    std::string message;
    // Width 2000 right-aligns the 5, so the digit falls past the 1023-byte cut and only spaces
    // remain.
    std::string text = "<%2000d>";
    ASSERT_TRUE(formatText(text, std::vector<Value>{num(5)}, message));
    EXPECT_EQ(text, "<" + std::string(1023, ' ') + ">");

    // Left-aligned, the 5 comes first, and 1022 spaces fill the rest of the 1023 bytes.
    text = "<%-2000d>";
    ASSERT_TRUE(formatText(text, std::vector<Value>{num(5)}, message));
    EXPECT_EQ(text, "<5" + std::string(1022, ' ') + ">");

    // An oversized zero-padded width still gives 1023 bytes: the sign and 1022 zeros, with the
    // digit cut off.
    text = "<%099999999999d>";
    ASSERT_TRUE(formatText(text, std::vector<Value>{num(-5)}, message));
    EXPECT_EQ(text, "<-" + std::string(1022, '0') + ">");

    // 1e300 has 301 digits before the point, so the '.' sits at index 301 and the fraction is cut
    // at byte 1023.
    text = "%.5000f";
    ASSERT_TRUE(formatText(text, std::vector<Value>{real(1e300)}, message));
    ASSERT_EQ(text.size(), 1023u);
    EXPECT_EQ(text.substr(0, 2), "10");
    EXPECT_EQ(text[301], '.');

    // The smallest denormal has 323 zeros after "0.", so its first digits, 494065, begin at index
    // 325.
    text = "%.3000f";
    ASSERT_TRUE(formatText(text, std::vector<Value>{real(5e-324)}, message));
    ASSERT_EQ(text.size(), 1023u);
    EXPECT_EQ(text.substr(0, 325), "0." + std::string(323, '0'));
    EXPECT_EQ(text.substr(325, 6), "494065");

    // A string piece is copied whole, 5000 bytes, because the 1023-byte cut applies only to
    // numbers.
    std::string big(5000, 'b');
    text = "%s";
    ASSERT_TRUE(formatText(text, std::vector<Value>{Value(big)}, message));
    EXPECT_EQ(text, big);

    // The padding stops at 1 MiB, 1048576 bytes, with the right-aligned "x" as the last byte.
    text = "%9999999999s";
    ASSERT_TRUE(formatText(text, std::vector<Value>{str("x")}, message));
    EXPECT_EQ(text.size(), size_t{1} << 20);
    EXPECT_EQ(text.back(), 'x');

    // A precision longer than the string leaves the string as it is.
    text = "%.99999999999s";
    ASSERT_TRUE(formatText(text, std::vector<Value>{str("xyz")}, message));
    EXPECT_EQ(text, "xyz");
}

} // namespace
} // namespace vorn
