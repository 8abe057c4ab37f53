// json_parse: the statements it writes, and that running them through the
// real interpreter rebuilds exactly the document's values, whatever bytes
// its strings hold and whatever its numbers are.
#include "Blocks.h"

#include "eval/Interpreter.h"
#include "parser/ProgramContext.h"
#include "values/Storage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace vorn::test {
namespace {

// The document goes in as one string slot. The result is the statements, the error text, or
// "<null>" for no block.
std::string jsonText(std::string_view document) {
    return callWithText(json_parse, document);
}

// root is assigned first, and each container's line comes before its elements. An array gets
// resize(n) before its indexed assignments. Dictionary keys come out sorted, so "z", "a" gives a
// then z. Lines are joined by "\n" with no trailing newline. An integral 3.0 is written as 3, and
// comments in the input are skipped.
TEST(JsonParse, WritesOneStatementPerLine) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({"a": [1, {"b": "x"}], "c": 2.5})",
         "root={};\nroot[\"a\"]=[];\nroot[\"a\"].resize(2);\nroot[\"a\"][0]=1;\nroot[\"a\"][1]={};\n"
         "root[\"a\"][1][\"b\"]=\"x\";\nroot[\"c\"]=2.5;"},
        {"[]", "root=[];\nroot.resize(0);"},
        {R"("lone")", "root=\"lone\";"},
        {R"({"z": 1, "a": 2})", "root={};\nroot[\"a\"]=2;\nroot[\"z\"]=1;"},
        {"[null, true, false, -7]", "root=[];\nroot.resize(4);\nroot[0]=null;\nroot[1]=true;\nroot[2]=false;\nroot[3]=-7;"},
        {"3", "root=3;"},
        {"3.0", "root=3;"},
        {"0.1", "root=0.1;"},
        {"// a comment\n/* and another */ 1", "root=1;"},
        {R"("q\"l\n")", R"(root="q\"l\n";)"},
        {R"("a\\\"b")", R"(root="a\\"+"\"b";)"}, // a backslash before a quote: a second literal
        // A NUL byte is the one-byte string sprintf makes.
        {R"("a\u0000b")", R"(root="a"+sprintf("%c",0)+"b";)"},
        {R"("\u0000\u0000")", R"(root=sprintf("%c",0)+sprintf("%c",0);)"},
        {R"({"\u0000": ""})", "root={};\nroot[sprintf(\"%c\",0)]=\"\";"},
    };
    for (const auto& [document, text] : cases) EXPECT_EQ(jsonText(document), text) << document;
}

// Integers in the 32-bit signed range are written as they are, and larger ones as decimals ending
// in ".0". -2147483648 becomes (-2147483647-1), so the literal 2147483648 never appears. Exponents
// are expanded into plain digits, and 0.30000000000000004 keeps all its digits.
TEST(JsonParse, NumbersTheLexerCannotReadAreWrittenAsDecimalFractions) {
    const std::pair<std::string, std::string> cases[] = {
        {"1e20", "root=100000000000000000000.0;"},
        {"1e-07", "root=0.0000001;"},
        {"2147483647", "root=2147483647;"},
        {"2147483648", "root=2147483648.0;"},
        {"-2147483648", "root=(-2147483647-1);"},
        {"-2147483649", "root=-2147483649.0;"},
        {"4294967295", "root=4294967295.0;"},
        {"0.30000000000000004", "root=0.30000000000000004;"},
    };
    for (const auto& [document, text] : cases) EXPECT_EQ(jsonText(document), text) << document;
}

TEST(JsonParse, StringsThatCannotBeWrittenAndBadDocumentsGiveErrorText) {
    // Errors are text starting "* Line L, Column C"; here column 7 is the '}' where a value was
    // due.
    EXPECT_EQ(jsonText("{\"a\": }").rfind("* Line 1, Column 7", 0), 0u);
    // Trailing commas and a leading plus are not JSON.
    for (const char* document : {"[1,]", "{\"a\": 1,}", "+1", "[+1]", "{\"a\": +2.5}"})
        EXPECT_EQ(jsonText(document).rfind("* Line 1, Column ", 0), 0u) << document;
    // Nesting 100,000 levels deep also gives error text.
    EXPECT_EQ(jsonText(std::string(100000, '[')).rfind("* ", 0), 0u);
    // Empty text, an integer slot or a null block give no block.
    EXPECT_EQ(jsonText(""), "<null>");
    Block number = makeBlock({1LL});
    EXPECT_EQ(Block(json_parse(number.get())), nullptr);
    EXPECT_EQ(Block(json_parse(nullptr)), nullptr);
}

// Runs the statements inside main and gives back root, as a script would.
Value runStatements(const std::string& statements) {
    // The statements run inside main, which returns root, so run() gives back root's value.
    ProgramContext context;
    Lexer lexer("main() {\n" + statements + "\nreturn root;\n}\n", std::string("json.vn"));
    Parser parser(std::move(lexer), context);
    Interpreter interpreter(parser);
    return interpreter.run();
}

// The value a number of the document must become in a script.
testing::AssertionResult sameNumber(const Value& value, double expected) {
    // An integral value inside the 32-bit range must come back as Int, and any other as an exactly
    // equal Float. 2147483648.0 therefore expects a Float, and -0.0 expects Int 0.
    bool integral = expected == std::floor(expected) && expected >= -2147483648.0 && expected <= 2147483647.0;
    if (integral && value.is(ValueType::Int) && value.intValue() == expected) return testing::AssertionSuccess();
    if (!integral && value.is(ValueType::Float) && value.floatValue() == expected) return testing::AssertionSuccess();
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", expected);
    return testing::AssertionFailure() << "expected " << text << ", got kind " << static_cast<int>(value.type())
                                       << " " << value.intValue() << " " << value.floatValue();
}

// Strings of any bytes, rich in the bytes that escaping is about.
std::string randomString(std::mt19937& random) {
    // The explicit \0 is the last byte of this set that may be picked.
    static const char kSpecial[] = "\\\"nrt\r\n\t#/*+\0";
    std::uniform_int_distribution<int> length(0, 12);
    std::uniform_int_distribution<int> choice(0, 3);
    std::uniform_int_distribution<int> anyByte(0, 255);
    // The upper bound sizeof kSpecial - 2 skips the array's terminating NUL but keeps the explicit
    // \0 just before it.
    std::uniform_int_distribution<size_t> special(0, sizeof kSpecial - 2);
    std::string text;
    for (int n = length(random); n > 0; --n)
        text += choice(random) == 0 ? static_cast<char>(anyByte(random)) : kSpecial[special(random)];
    return text;
}

// A JSON string literal for any bytes (bytes above 127 pass unchanged).
std::string jsonQuoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

TEST(JsonParse, EveryStringRoundTripsThroughTheInterpreter) {
    // A fixed seed makes any failure repeat.
    std::mt19937 random(20261214);
    for (int round = 0; round < 300; ++round) {
        std::string value = randomString(random);
        std::string key = randomString(random);
        // Each round builds {key: [value]} so that both a dictionary key and an array element go
        // through escaping.
        std::string document = "{" + jsonQuoted(key) + ": [" + jsonQuoted(value) + "]}";
        std::string statements = jsonText(document);
        Value root = runStatements(statements);
        ASSERT_TRUE(root.is(ValueType::Dict)) << statements;
        ASSERT_EQ(root.dict()->entries.size(), 1u) << statements;
        const auto& [readKey, readValue] = *root.dict()->entries.begin();
        EXPECT_EQ(readKey.str(), key) << statements;
        ASSERT_TRUE(readValue.is(ValueType::Array)) << statements;
        ASSERT_EQ(readValue.array()->items.size(), 1u) << statements;
        EXPECT_EQ(readValue.array()->items[0].str(), value) << statements;
    }
}

TEST(JsonParse, EveryNumberReadsBackAsTheSameValue) {
    std::mt19937_64 random(42);
    std::vector<std::pair<std::string, double>> numbers = {
        {"-2147483648", -2147483648.0}, {"9223372036854775807", 9223372036854775807.0},
        {"18446744073709551615", 18446744073709551615.0}, {"5e-324", 5e-324}, {"1.7976931348623157e308", 1.7976931348623157e308},
        {"-0.0", 0.0},
    };
    for (int i = 0; i < 300; ++i) {
        // Random 64-bit patterns read as doubles cover every exponent. Infinities and NaNs are
        // skipped, and %.17g prints enough digits to read the same double back.
        uint64_t bits = random();
        double number;
        std::memcpy(&number, &bits, sizeof number);
        if (!std::isfinite(number)) continue;
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", number);
        numbers.emplace_back(text, number);
        // Shifting right by 0 to 62 bits spreads the integers' sizes from a few bits up to the
        // full signed 64-bit range.
        long long integer = static_cast<long long>(random()) >> (random() % 63);
        numbers.emplace_back(std::to_string(integer), static_cast<double>(integer));
    }
    for (const auto& [document, expected] : numbers) {
        std::string statements = jsonText(document);
        EXPECT_TRUE(sameNumber(runStatements(statements), expected)) << document << " -> " << statements;
    }
}

} // namespace
} // namespace vorn::test
