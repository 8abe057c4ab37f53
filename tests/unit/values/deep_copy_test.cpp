// deepCopy: new storage all the way down, keys and handles plain, cycles
// copied with the same shape.
#include "ValueBuilders.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using namespace test;

using DeepCopyTest = StorageBalanced;

TEST_F(DeepCopyTest, PlainValuesAreCopiedAsTheyAre) {
    int anything = 0;
    Value handle = Value::handle(&anything, HandleKind::Raw);
    EXPECT_EQ(deepCopy(handle).handle(), &anything);
    EXPECT_EQ(deepCopy(str("abc")).str(), "abc");
    EXPECT_EQ(deepCopy(num(4)).intValue(), 4);
    EXPECT_TRUE(deepCopy(Value()).isUndefined());
}

TEST_F(DeepCopyTest, NestedContainersBecomeIndependent) {
    int anything = 0;
    Value keyArray = array({num(9)});
    Value inner = dict({{str("k"), array({num(1), num(2)})}, {keyArray, str("v")}});
    Value source =
        array({num(1), inner, object({{str("m"), array({})}}), Value::handle(&anything, HandleKind::Raw)});
    source.setNameAttr(7);

    Value copy = deepCopy(source);
    ASSERT_TRUE(copy.is(ValueType::Array));
    EXPECT_NE(copy.array(), source.array());
    EXPECT_FALSE(copy.hasAttrs()); // a new array carries no attributes
    const auto& items = copy.array()->items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].intValue(), 1);

    ASSERT_TRUE(items[1].is(ValueType::Dict));
    EXPECT_NE(items[1].dict(), inner.dict());
    const auto& entries = items[1].dict()->entries;
    ASSERT_EQ(entries.size(), 2u);
    const Value& copiedList = entries.find(str("k"))->second;
    EXPECT_NE(copiedList.array(), inner.dict()->entries.find(str("k"))->second.array());
    EXPECT_EQ(copiedList.array()->items[1].intValue(), 2);
    // Keys are never copied deeply: the array key is the same storage.
    EXPECT_EQ(entries.find(keyArray)->second.str(), "v");

    ASSERT_TRUE(items[2].is(ValueType::Class));
    EXPECT_NE(items[2].dict(), source.array()->items[2].dict());
    EXPECT_EQ(items[3].handle(), &anything);

    // Changing the copy leaves the source alone.
    copiedList.array()->items[0] = num(100);
    EXPECT_EQ(inner.dict()->entries.find(str("k"))->second.array()->items[0].intValue(), 1);
}

TEST_F(DeepCopyTest, DictionariesAndObjectsKeepTheirAttributes) {
    Value source = object({{str("x"), num(1)}});
    source.setNameAttr(11);
    source.setGlobalAttr(GlobalAttr::Yes);
    Value copy = deepCopy(source);
    EXPECT_TRUE(copy.is(ValueType::Class));
    EXPECT_EQ(copy.nameAttr(), 11u);
    EXPECT_EQ(copy.globalAttr(), GlobalAttr::Yes);
}

TEST_F(DeepCopyTest, AContainerSharedByTwoBranchesIsCopiedTwice) {
    Value shared = array({num(1)});
    Value source = array({shared, shared});
    Value copy = deepCopy(source);
    const auto& items = copy.array()->items;
    EXPECT_NE(items[0].array(), shared.array());
    EXPECT_NE(items[0].array(), items[1].array());
}

TEST_F(DeepCopyTest, ASelfContainingArrayKeepsItsShape) {
    Value source = array({num(1)});
    source.array()->items.push_back(source);                   // a = [1, a]
    source.array()->items.push_back(dict({{num(0), source}})); // a = [1, a, {0: a}]

    Value copy = deepCopy(source);
    ArrayStorage* storage = copy.array();
    ASSERT_NE(storage, source.array());
    ASSERT_EQ(storage->items.size(), 3u);
    EXPECT_EQ(storage->items[1].array(), storage);
    EXPECT_EQ(storage->items[2].dict()->entries.begin()->second.array(), storage);

    // Break both cycles so that everything is freed.
    storage->items.clear();
    source.array()->items.clear();
}

TEST_F(DeepCopyTest, ASelfContainingObjectKeepsItsShape) {
    Value source = object({});
    source.dict()->entries[str("self")] = source;
    Value copy = deepCopy(source);
    const Value& self = copy.dict()->entries.begin()->second;
    EXPECT_TRUE(self.is(ValueType::Class));
    EXPECT_EQ(self.dict(), copy.dict());
    copy.dict()->entries.clear();
    source.dict()->entries.clear();
}

// The argument may be an element of the very storage it leads to, with no
// other holder of that storage.
TEST_F(DeepCopyTest, AnElementThatIsTheOnlyHolderOfItsOwnStorage) {
    ArrayStorage* storage = nullptr;
    {
        Value outer = array({});
        outer.array()->items.push_back(outer);
        storage = outer.array();
    } // now only its own element holds the storage
    Value copy = deepCopy(storage->items[0]);
    ASSERT_NE(copy.array(), storage);
    EXPECT_EQ(copy.array()->items[0].array(), copy.array());

    copy.array()->items.clear();
    Value last = storage->items[0];
    storage->items.clear();
}

// Deep enough that copying by native recursion would overflow the 8 MiB
// stack the tests run on.
TEST_F(DeepCopyTest, VeryDeepNestingNeedsNoNativeRecursion) {
    constexpr int kDepth = 300000;
    Value chain = dict({});
    for (int level = 0; level < kDepth; ++level)
        chain = array({chain});
    Value copy = deepCopy(chain);
    size_t depth = 0;
    const Value* walk = &copy;
    while (walk->is(ValueType::Array)) {
        walk = &walk->array()->items[0];
        ++depth;
    }
    EXPECT_EQ(depth, size_t{kDepth});
    EXPECT_TRUE(walk->is(ValueType::Dict));
}

} // namespace
} // namespace vorn
