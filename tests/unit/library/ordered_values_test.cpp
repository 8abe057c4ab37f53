// The B+-tree behind sets, checked against std::set after every step: leaf
// and inner splits and merges at their boundaries, removal through positions,
// the follower a removal yields, and values of several kinds in one tree.
#include "../values/ValueBuilders.h"

#include "library/OrderedValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

using test::num;

using OrderedValuesTest = test::StorageBalanced;

// The tree holds exactly `model`, in order, and every invariant holds.
void expectSame(const OrderedValues& tree, const std::set<int32_t>& model) {
    ASSERT_TRUE(tree.wellFormed());
    ASSERT_EQ(tree.size(), model.size());
    auto expected = model.begin();
    for (auto at = tree.begin(); !at.atEnd(); at = OrderedValues::next(at), ++expected)
        ASSERT_EQ(OrderedValues::at(at).intValue(), *expected);
}

TEST_F(OrderedValuesTest, EveryFillAroundTheNodeSizesSplitsAndMergesBack) {
    // Sizes just below and above one leaf, one full inner node and two levels.
    constexpr int kLeaf = OrderedValues::kLeafSlots;
    constexpr int kInner = OrderedValues::kInnerSlots;
    for (int count : {1, kLeaf - 1, kLeaf, kLeaf + 1, kLeaf * kInner, kLeaf * kInner + 1, kLeaf * kInner * 3}) {
        for (bool ascending : {true, false}) {
            OrderedValues tree;
            std::set<int32_t> model;
            for (int i = 0; i < count; ++i) {
                int32_t number = ascending ? i : count - i;
                EXPECT_TRUE(tree.insert(num(number)));
                model.insert(number);
            }
            expectSame(tree, model);
            EXPECT_FALSE(tree.insert(num(ascending ? 0 : count)));
            // Removed from the front until empty: every merge and the root's collapse.
            while (!model.empty()) {
                int32_t number = *model.begin();
                model.erase(model.begin());
                ASSERT_TRUE(tree.erase(num(number)));
                if (model.size() % 97 == 0) expectSame(tree, model);
            }
            EXPECT_EQ(tree.height(), 0);
            EXPECT_TRUE(tree.wellFormed());
        }
    }
}

TEST_F(OrderedValuesTest, MixedInsertionsAndRemovalsMatchTheModel) {
    std::mt19937 random(12345);
    OrderedValues tree;
    std::set<int32_t> model;
    for (int round = 0; round < 40000; ++round) {
        int32_t number = static_cast<int32_t>(random() % 6000) - 3000;
        bool inserting = random() % 5 < (round < 20000 ? 3u : 2u); // grows, then shrinks
        if (inserting) {
            EXPECT_EQ(tree.insert(num(number)), model.insert(number).second);
        } else {
            auto found = tree.find(num(number));
            ASSERT_EQ(found.atEnd(), model.count(number) == 0);
            if (!found.atEnd()) {
                // The removal yields the position of the next value, or the end.
                auto follower = tree.erase(found);
                auto expected = model.upper_bound(number);
                model.erase(number);
                if (expected == model.end()) {
                    EXPECT_TRUE(follower.atEnd());
                } else {
                    ASSERT_EQ(OrderedValues::at(follower).intValue(), *expected);
                }
            }
        }
        if (round % 1000 == 0) expectSame(tree, model);
        auto bound = tree.lowerBound(num(number));
        auto expected = model.lower_bound(number);
        ASSERT_EQ(bound.atEnd(), expected == model.end());
        if (!bound.atEnd()) {
            ASSERT_EQ(OrderedValues::at(bound).intValue(), *expected);
        }
    }
    expectSame(tree, model);
    tree.clear();
    EXPECT_TRUE(tree.empty());
    EXPECT_TRUE(tree.insert(num(5)));
    EXPECT_EQ(tree.size(), 1u);
}

TEST_F(OrderedValuesTest, RemovingEveryOtherValueThroughPositionsWalksOn) {
    OrderedValues tree;
    std::set<int32_t> model;
    for (int32_t i = 0; i < 5000; ++i) {
        tree.append(num(i));
        model.insert(i);
    }
    expectSame(tree, model);
    // Each removal lands on the follower, which is kept, and the walk goes on from there.
    auto at = tree.begin();
    while (!at.atEnd()) {
        model.erase(OrderedValues::at(at).intValue());
        at = tree.erase(at);
        if (!at.atEnd()) at = OrderedValues::next(at);
    }
    expectSame(tree, model);
    EXPECT_EQ(tree.size(), 2500u);
}

TEST_F(OrderedValuesTest, ValuesOfSeveralKindsKeepTheKeyOrder) {
    OrderedValues tree;
    std::vector<Value> values;
    for (int i = 0; i < 300; ++i) {
        values.push_back(num(i * 7 % 300));
        values.push_back(test::real(i * 0.5));
        values.push_back(Value(std::to_string(i * 13 % 300)));
        values.push_back(test::array({num(i)}));
    }
    values.push_back(Value::null());
    std::shuffle(values.begin(), values.end(), std::mt19937(7));
    for (const Value& value : values) EXPECT_TRUE(tree.insert(Value(value)));
    for (const Value& value : values) EXPECT_FALSE(tree.insert(Value(value)));
    ASSERT_TRUE(tree.wellFormed());
    EXPECT_EQ(tree.size(), values.size());
    for (const Value& value : values) {
        auto found = tree.find(value);
        ASSERT_FALSE(found.atEnd());
        EXPECT_FALSE(keyLess(value, OrderedValues::at(found)) || keyLess(OrderedValues::at(found), value));
    }
    // INT 1 and FLOAT 1.0 are different elements; STRINGs come before every INT.
    EXPECT_TRUE(tree.find(test::real(1.25)).atEnd());
    EXPECT_TRUE(OrderedValues::at(tree.begin()).is(ValueType::Null));
    EXPECT_TRUE(OrderedValues::at(OrderedValues::next(tree.begin())).is(ValueType::String));
    for (size_t i = 0; i < values.size(); i += 2) ASSERT_TRUE(tree.erase(values[i]));
    EXPECT_TRUE(tree.wellFormed());
    EXPECT_EQ(tree.size(), values.size() / 2);
}

} // namespace
} // namespace vorn
