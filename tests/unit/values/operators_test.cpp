// Operators: which pairs of kinds each operator accepts, and what it gives.
#include "ValueBuilders.h"
#include "values/Operators.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vorn {
namespace {

using namespace test;

// One sample per kind, in kind-code order: U N S I F A D H C.
std::vector<Value> samplesOfEachKind() {
    // The static int keeps the handle's pointer valid after the function returns. The order of the
    // list makes each index equal to the kind code that valueTypeName receives below.
    static int anything = 0;
    return {Value(),   Value::null(), str("ab"), num(2),
            real(2.5), array({}),     dict({}),  Value::handle(&anything, HandleKind::Raw),
            object({})};
}

// For each operator, which (left kind, right kind) pairs are supported: one
// row per left kind, one column per right kind (U N S I F A D H C); "x" marks
// the error result.
struct KindGrid {
    TokenKind op;
    // rows[left][right] is '.' where the operator accepts that pair of kinds and 'x' where it must
    // give the error result.
    std::array<const char*, 9> rows;
};

constexpr const char* kAll = ".........";
constexpr const char* kNone = "xxxxxxxxx";
constexpr const char* kNumbers = "xxx..xxxx";

const std::vector<KindGrid> kGrids = {
    {TokenKind::Plus, {kNone, kNone, "xx...xxxx", "xx...xxxx", "xx...xxxx", kNone, kNone, kNone, kNone}},
    {TokenKind::Minus, {kNone, kNone, kNone, kNumbers, kNumbers, kNone, kNone, kNone, kNone}},
    {TokenKind::Star, {kNone, kNone, kNone, kNumbers, kNumbers, kNone, kNone, kNone, kNone}},
    {TokenKind::Slash, {kNone, kNone, kNone, kNumbers, kNumbers, kNone, kNone, kNone, kNone}},
    {TokenKind::Percent, {kNone, kNone, kNone, "xxx.xxxxx", kNone, kNone, kNone, kNone, kNone}},
    {TokenKind::Equal, {kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll}},
    {TokenKind::NotEqual, {kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll}},
    {TokenKind::AndAnd, {kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll}},
    {TokenKind::OrOr, {kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll}},
    {TokenKind::Greater,
     {kNone, kNone, "xx.xxxxxx", kNumbers, kNumbers, "xxxxx.xxx", "xxxxxx.xx", kNone, "xxxxxxxx."}},
    {TokenKind::Less,
     {kNone, kNone, "xx.xxxxxx", kNumbers, kNumbers, "xxxxx.xxx", "xxxxxx.xx", kNone, "xxxxxxxx."}},
    {TokenKind::GreaterEqual,
     {".xxxxxxxx", "x.xxxxxxx", "xx.xxxxxx", kNumbers, kNumbers, "xxxxx.xxx", "xxxxxx.xx", "xxxxxxx.x",
      "xxxxxxxx."}},
    {TokenKind::LessEqual,
     {".xxxxxxxx", "x.xxxxxxx", "xx.xxxxxx", kNumbers, kNumbers, "xxxxx.xxx", "xxxxxx.xx", kNone,
      "xxxxxxxx."}},
};

// Each grid checks all 81 ordered pairs built from one sample per kind.
TEST(Operators, SupportedPairsOfKinds) {
    std::vector<Value> samples = samplesOfEachKind();
    for (const KindGrid& grid : kGrids) {
        for (size_t left = 0; left < 9; ++left) {
            for (size_t right = 0; right < 9; ++right) {
                Value result = applyBinary(grid.op, samples[left], samples[right]);
                bool error = grid.rows[left][right] == 'x';
                SCOPED_TRACE(std::string(tokenKindName(grid.op)) + " " + valueTypeName(int32_t(left)) + " " +
                             valueTypeName(int32_t(right)));
                // An error means both things at once: the OperandError signal and an undefined
                // value. A supported pair must show neither.
                EXPECT_EQ(result.signal() == ControlSignal::OperandError, error);
                EXPECT_EQ(result.isUndefined(), error);
            }
        }
    }
}

// This selects which expected field of OperatorCase the loop checks; the other fields are ignored.
enum class Expect { Int, Float, String, Error };

struct OperatorCase {
    TokenKind op;
    Value left;
    Value right;
    Expect kind;
    int32_t integer = 0;
    double real = 0.0;
    std::string text;
};

// Each builder fills the fields its Expect kind does not use with zero or empty.
OperatorCase gives(TokenKind op, Value left, Value right, int32_t integer) {
    return {op, std::move(left), std::move(right), Expect::Int, integer, 0.0, {}};
}
OperatorCase givesFloat(TokenKind op, Value left, Value right, double number) {
    return {op, std::move(left), std::move(right), Expect::Float, 0, number, {}};
}
OperatorCase givesText(TokenKind op, Value left, Value right, std::string text) {
    return {op, std::move(left), std::move(right), Expect::String, 0, 0.0, std::move(text)};
}
OperatorCase fails(TokenKind op, Value left, Value right) {
    return {op, std::move(left), std::move(right), Expect::Error, 0, 0.0, {}};
}

TEST(Operators, ResultsTable) {
    using K = TokenKind;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    // `shared` and `sharedDict` put one storage on both sides. Two arrays that are separately
    // empty compare unequal, while one array compared with itself is equal.
    Value shared = array({});
    Value sharedDict = dict({});
    int anything = 0;
    Value handle = Value::handle(&anything, HandleKind::Raw);
    // Worked cases: 65536 * 65536 is 2^32, which wraps to 0 in 32 bits; -7 / 2 truncates to -3; -7
    // % 2 takes the left operand's sign and gives -1. A float divided by a zero int gives
    // infinity, not an error.
    const std::vector<OperatorCase> cases = {
        // + with strings and number text
        givesText(K::Plus, num(1), str("a"), "1a"),
        givesText(K::Plus, str("a"), real(1.5), "a1.5"),
        givesText(K::Plus, str("x"), real(1000000.0), "x1e+006"),
        givesText(K::Plus, str("x"), real(0.0001), "x0.0001"),
        givesText(K::Plus, str("x"), real(0.00001), "x1e-005"),
        givesText(K::Plus, str(""), num(-3), "-3"),
        givesText(K::Plus, real(2.0), str("b"), "2b"),
        givesText(K::Plus, str("ab"), str("cd"), "abcd"),
        givesText(K::Plus, str(""), str(""), ""),
        givesText(K::Plus, Value(std::string_view("a\0", 2)), str("b"), std::string("a\0b", 3)),
        // INT arithmetic wraps at 32 bits
        gives(K::Plus, num(INT32_MAX), num(1), INT32_MIN),
        gives(K::Minus, num(INT32_MIN), num(1), INT32_MAX),
        gives(K::Star, num(65536), num(65536), 0),
        gives(K::Star, num(-3), num(7), -21),
        gives(K::Slash, num(7), num(2), 3),
        gives(K::Slash, num(-7), num(2), -3),
        gives(K::Percent, num(-7), num(2), -1),
        gives(K::Percent, num(7), num(-2), 1),
        gives(K::Slash, num(INT32_MIN), num(1), INT32_MIN),
        fails(K::Slash, num(1), num(0)),
        fails(K::Percent, num(1), num(0)),
        fails(K::Slash, num(INT32_MIN), num(-1)),
        fails(K::Percent, num(INT32_MIN), num(-1)),
        // FLOAT and mixed arithmetic
        givesFloat(K::Slash, real(7.0), num(2), 3.5),
        givesFloat(K::Slash, real(1.0), num(0), inf),
        givesFloat(K::Plus, num(1), real(0.5), 1.5),
        givesFloat(K::Minus, real(0.5), num(1), -0.5),
        givesFloat(K::Star, real(1.5), real(2.0), 3.0),
        fails(K::Percent, real(1.5), num(2)),
        fails(K::Minus, str("a"), num(1)),
        fails(K::Plus, Value::null(), num(1)),
        fails(K::Plus, shared, shared),
        // equality never fails
        gives(K::Equal, num(1), real(1.0), 1),
        gives(K::Equal, num(1), str("1"), 0),
        gives(K::NotEqual, num(1), str("1"), 1),
        gives(K::Equal, Value::null(), Value::null(), 1),
        gives(K::Equal, Value(), Value(), 1),
        gives(K::Equal, Value(), Value::null(), 0),
        gives(K::Equal, real(nan), real(nan), 0),
        gives(K::NotEqual, real(nan), real(nan), 1),
        gives(K::Equal, str("ab"), str("ab"), 1),
        gives(K::Equal, array({}), array({}), 0),
        gives(K::Equal, shared, shared, 1),
        gives(K::NotEqual, shared, shared, 0),
        gives(K::Equal, sharedDict, sharedDict, 1),
        gives(K::Equal, dict({}), object({}), 0),
        gives(K::Equal, handle, handle, 1),
        // ordering
        gives(K::Less, str("abc"), str("abd"), 1),
        gives(K::Less, str("ab"), str("abc"), 1),
        gives(K::Less, str("Z"), str("a"), 1),
        gives(K::Greater, str("\xe9"), str("a"), 1),
        gives(K::GreaterEqual, str("a"), str("a"), 1),
        gives(K::LessEqual, num(3), real(2.5), 0),
        gives(K::Greater, real(nan), num(0), 0),
        gives(K::GreaterEqual, Value::null(), Value::null(), 1),
        gives(K::LessEqual, Value(), Value(), 1),
        fails(K::Greater, Value::null(), Value::null()),
        gives(K::GreaterEqual, handle, handle, 1),
        fails(K::LessEqual, handle, handle),
        gives(K::LessEqual, shared, shared, 1),
        gives(K::Less, shared, shared, 0),
        fails(K::Less, dict({}), object({})),
        // logic reduces with the truth test
        gives(K::AndAnd, num(0), num(1), 0),
        gives(K::AndAnd, str("0"), real(nan), 1),
        gives(K::OrOr, Value(), array({num(1)}), 1),
        gives(K::OrOr, Value::null(), dict({}), 0),
        gives(K::AndAnd, object({}), str("x"), 1),
        // tokens that are not value operators
        fails(K::Assign, num(1), num(1)),
        fails(K::LBracket, shared, num(0)),
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const OperatorCase& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i) + " " + tokenKindName(c.op));
        Value result = applyBinary(c.op, c.left, c.right);
        // Error cases `continue` early, because their signal is OperandError and would fail the
        // check for None at the end.
        switch (c.kind) {
        case Expect::Error:
            EXPECT_TRUE(result.isUndefined());
            EXPECT_EQ(result.signal(), ControlSignal::OperandError);
            continue;
        case Expect::Int:
            // ASSERT stops the test at a result of the wrong kind, before the value read below
            // would be taken from the wrong type.
            ASSERT_TRUE(result.is(ValueType::Int));
            EXPECT_EQ(result.intValue(), c.integer);
            break;
        case Expect::Float:
            ASSERT_TRUE(result.is(ValueType::Float));
            EXPECT_EQ(result.floatValue(), c.real);
            break;
        case Expect::String:
            ASSERT_TRUE(result.is(ValueType::String));
            EXPECT_EQ(result.str(), c.text);
            break;
        }
        // Every successful result carries no signal, whatever the operands carried.
        EXPECT_EQ(result.signal(), ControlSignal::None);
    }
}

TEST(Operators, NotUsesTheTruthTest) {
    // The truth test treats 0, the empty string and an undefined value as false; the string "0"
    // and an empty object are true. The result is always an Int.
    EXPECT_EQ(applyNot(num(0)).intValue(), 1);
    EXPECT_EQ(applyNot(str("")).intValue(), 1);
    EXPECT_EQ(applyNot(str("0")).intValue(), 0);
    EXPECT_EQ(applyNot(object({})).intValue(), 0);
    EXPECT_EQ(applyNot(Value()).intValue(), 1);
    EXPECT_TRUE(applyNot(Value()).is(ValueType::Int));
}

// Results drop the operands' attributes and signal, also when the result is
// written over an operand.
TEST(Operators, ResultsCarryNoAttributesAndMayOverwriteAnOperand) {
    // The name attribute, the global attribute and the Return signal are all set here, to show
    // that none of them reaches a result.
    Value named("abc");
    named.setNameAttr(3);
    named.setGlobalAttr(GlobalAttr::Yes);
    named.setSignal(ControlSignal::Return);

    Value sum = applyBinary(TokenKind::Plus, named, str("d"));
    EXPECT_EQ(sum.str(), "abcd");
    EXPECT_FALSE(sum.hasAttrs());

    // The four-argument form writes into its last argument, here both operands too. The sum
    // "abcabc" must be formed before `named` is overwritten.
    applyBinary(TokenKind::Plus, named, named, named);
    EXPECT_EQ(named.str(), "abcabc");
    EXPECT_FALSE(named.hasAttrs());
    EXPECT_EQ(named.signal(), ControlSignal::None);

    Value number(40);
    number.setNameAttr(4);
    applyBinary(TokenKind::Plus, number, Value(2), number);
    EXPECT_EQ(number.intValue(), 42);
    EXPECT_FALSE(number.hasAttrs());

    Value text("x");
    // A comparison written over a string operand turns it into the Int 1.
    applyBinary(TokenKind::Less, text, str("y"), text);
    EXPECT_EQ(text.intValue(), 1);

    Value failing("x");
    failing.setNameAttr(5);
    // A failing operation still writes to the output: an undefined value, with no attributes and
    // the OperandError signal.
    applyBinary(TokenKind::Minus, failing, num(1), failing);
    EXPECT_TRUE(failing.isUndefined());
    EXPECT_FALSE(failing.hasAttrs());
    EXPECT_EQ(failing.signal(), ControlSignal::OperandError);
}

TEST(Operators, LongConcatenation) {
    std::string big(100000, 'q');
    // A 100000-byte string plus the Int 12 yields 100002 bytes, ending in "qq12".
    Value result = applyBinary(TokenKind::Plus, Value(big), num(12));
    EXPECT_EQ(result.str().size(), 100002u);
    EXPECT_EQ(result.str().substr(99998), "qq12");
}

} // namespace
} // namespace vorn
