// The truth test and the dictionary key order.
#include "ValueBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vorn {
namespace {

using namespace test;

TEST(Truth, EachKind) {
    Value arrayWithoutStorage = Value::adoptArray(nullptr);
    Value dictWithoutStorage = Value::adoptDict(nullptr);
    int anything = 0;
    struct Case {
        Value value;
        bool expected;
    };
    const std::vector<Case> cases = {
        {Value(), false},
        {Value::null(), false},
        {num(0), false},
        {num(-1), true},
        {real(0.0), false},
        {real(-0.0), false},
        {real(0.5), true},
        {real(std::nan("")), true},
        {str(""), false},
        {str("0"), true},
        {Value::makeArray(0), false},
        {Value::makeArray(1), true},
        {arrayWithoutStorage, false},
        {dict({}), false},
        {dict({{num(1), num(0)}}), true},
        {dictWithoutStorage, false},
        {Value::handle(nullptr, HandleKind::Raw), false},
        {Value::handle(&anything, HandleKind::Raw), true},
        {object({}), true},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(isTrue(cases[i].value), cases[i].expected) << "case " << i;
}

// Keys in ascending order; neighbours must compare strictly less.
TEST(KeyOrder, AscendingTable) {
    // Empty arrays have no contents to compare, so this table expects two of them to order by
    // storage address; the swap makes `first` the one with the lower address, and the later
    // comparisons depend on that.
    Value first = Value::makeArray(0);
    Value second = Value::makeArray(0);
    if (std::less<const void*>()(second.array(), first.array())) std::swap(first, second);
    Value someDict = dict({});
    Value someObject = object({});
    int anything = 0;
    const double inf = std::numeric_limits<double>::infinity();
    // Besides ordering within a kind, the table fixes the order between kinds: undefined, null,
    // strings, ints, floats, arrays, dicts, handles, objects. So even INT32_MIN sorts after the
    // byte 0xff string.
    const std::vector<Value> ascending = {
        Value(),
        Value::null(),
        str(""),
        str("1"),
        str("Z"),
        str("a"),
        str("ab"),
        str("abc"),
        str("abd"),
        str("\x7f"),
        str("\x80"), // bytes compare unsigned
        str("\xff"),
        num(INT32_MIN),
        num(-1),
        num(1),
        num(INT32_MAX),
        real(-inf),
        real(-1.5),
        real(1.0),
        real(inf),
        real(std::nan("")), // NaN keys come after every other float
        first,
        second,
        someDict,
        Value::handle(&anything, HandleKind::Raw),
        someObject,
    };
    // Only neighbours are compared, in both directions. This shows each step is strictly less and
    // never reversed; the full order then follows only if keyLess is transitive.
    for (size_t i = 0; i + 1 < ascending.size(); ++i) {
        EXPECT_TRUE(keyLess(ascending[i], ascending[i + 1])) << "position " << i;
        EXPECT_FALSE(keyLess(ascending[i + 1], ascending[i])) << "position " << i;
    }
}

// Keys count as equivalent when neither is less than the other. This is what lets a dict treat
// them as one key.
TEST(KeyOrder, EquivalentKeys) {
    Value shared = Value::makeArray(0);
    const std::vector<std::pair<Value, Value>> pairs = {
        {Value(), Value()},
        {Value::null(), Value::null()},
        {num(7), num(7)},
        {real(0.0), real(-0.0)},
        {real(std::nan("")), real(-std::nan(""))},
        {str("x"), str("x")},
        {shared, shared},
    };
    for (const auto& [a, b] : pairs) {
        EXPECT_FALSE(keyLess(a, b));
        EXPECT_FALSE(keyLess(b, a));
    }
}

TEST(KeyOrder, DictionaryOfOneAndOnePointZeroAndTheStringOne) {
    // 1, 1.0 and "1" stay three separate keys because the kind is compared before the value. The
    // entries therefore come out string, int, float, not in the order they were given.
    Value keys = dict({{num(1), num(0)}, {real(1.0), num(0)}, {str("1"), num(0)}});
    ASSERT_EQ(keys.dict()->entries.size(), 3u);
    auto entry = keys.dict()->entries.begin();
    EXPECT_TRUE(entry->first.is(ValueType::String));
    EXPECT_TRUE((++entry)->first.is(ValueType::Int));
    EXPECT_TRUE((++entry)->first.is(ValueType::Float));
}

// Plain text against a key orders exactly as a STRING key with that text.
TEST(KeyOrder, TextAgainstKeysMatchesStringKeys) {
    const std::vector<Value> keys = {Value(),  Value::null(), str(""), str("a"),  str("ab"),
                                     str("b"), str("\xe9"),   num(0),  real(0.0), dict({})};
    const std::vector<std::string> texts = {"", "a", "aa", "ab", "abc", "b", "\xe9", "z"};
    // KeyLess also takes plain text on either side. That lets lookups skip building a Value, and
    // it must agree with keyLess in both argument orders.
    KeyLess less;
    for (const std::string& text : texts) {
        Value asKey(text);
        for (const Value& key : keys) {
            EXPECT_EQ(less(key, std::string_view(text)), keyLess(key, asKey)) << text;
            EXPECT_EQ(less(std::string_view(text), key), keyLess(asKey, key)) << text;
        }
    }
    Value globals = dict({{str("alpha"), num(1)}, {num(5), num(2)}, {str("beta"), num(3)}});
    // A find by string_view compiles and runs against the entries, so the lookup uses the text
    // comparison directly; the int key 5 sorts after both strings and does not disturb it.
    auto found = globals.dict()->entries.find(std::string_view("beta"));
    ASSERT_NE(found, globals.dict()->entries.end());
    EXPECT_EQ(found->second.intValue(), 3);
    EXPECT_EQ(globals.dict()->entries.find(std::string_view("gamma")), globals.dict()->entries.end());
}

} // namespace
} // namespace vorn
