// Dictionary entries from their dictionary's own arena: removed entries serve
// later ones, emptying releases the blocks, entries never cross to another
// dictionary's arena, and many small dictionaries stay independent.
#include "ValueBuilders.h"

#include "values/EntryArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace vorn {
namespace {

using test::num;

using EntryArenaTest = test::StorageBalanced;

void fill(DictStorage& dict, int count, int offset = 0) {
    for (int i = 0; i < count; ++i) dict.entryFor(num(i)) = num(i + offset);
}

#ifndef VORN_SANITIZED
EntryArena& arenaOf(DictStorage& dict) {
    return *dict.entries.get_allocator().arena;
}

TEST_F(EntryArenaTest, ARemovedEntryServesTheNextInsertion) {
    Value dict = Value::makeDict();
    DictStorage& storage = *dict.dict();
    fill(storage, 100);
    auto victim = storage.entries.find(num(40));
    const void* freed = &*victim;
    storage.entries.erase(victim);
    storage.entryFor(num(1000)) = num(7);
    EXPECT_EQ(static_cast<const void*>(&*storage.entries.find(num(1000))), freed);
    EXPECT_EQ(arenaOf(storage).liveNodes(), storage.entries.size());
}

TEST_F(EntryArenaTest, EmptyingReleasesTheBlocksAndRefillingReusesTheSameAmount) {
    Value dict = Value::makeDict();
    DictStorage& storage = *dict.dict();
    EXPECT_FALSE(arenaOf(storage).holdsBlocks());
    for (int round = 0; round < 3; ++round) {
        fill(storage, 5000, round);
        EXPECT_TRUE(arenaOf(storage).holdsBlocks());
        EXPECT_EQ(arenaOf(storage).liveNodes(), 5000u);
        uint64_t removals = storage.removals;
        storage.clearEntries();
        EXPECT_TRUE(storage.entries.empty());
        EXPECT_GT(storage.removals, removals);
        EXPECT_FALSE(arenaOf(storage).holdsBlocks());
    }
    // Erasing entry by entry releases them too, once the last one goes.
    fill(storage, 50);
    while (!storage.entries.empty()) storage.entries.erase(storage.entries.begin());
    EXPECT_FALSE(arenaOf(storage).holdsBlocks());
}

TEST(EntryArena, AnnouncedNodesShareOneBlock) {
    EntryArena arena;
    arena.expect(6);
    std::vector<char*> nodes;
    for (int i = 0; i < 6; ++i) nodes.push_back(static_cast<char*>(arena.take(80, 8)));
    for (char* node : nodes) {
        EXPECT_LT(node - nodes.back(), 6 * 80);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(node) % 8, 0u);
    }
    // Another size, or a stricter alignment, comes from the general allocator.
    void* odd = arena.take(56, 8);
    void* aligned = arena.take(80, 64);
    EXPECT_EQ(arena.liveNodes(), 6u);
    arena.give(odd, 56, 8);
    for (char* node : nodes) arena.give(node, 80, 8);
    EXPECT_FALSE(arena.holdsBlocks());
    arena.give(aligned, 80, 64);
}
#endif

TEST_F(EntryArenaTest, EntriesStayWithTheirOwnDictionary) {
    Value source = Value::makeDict();
    fill(*source.dict(), 300, 1);
    // A copy of the entries and a moved-in set of them are node-by-node copies:
    // they outlive the dictionary they came from.
    DictStorage::Map copied = source.dict()->entries;
    EXPECT_EQ(copied.get_allocator().arena, nullptr);
    Value target = Value::makeDict();
    target.dict()->entries = std::move(source.dict()->entries);
    source = Value();
    ASSERT_EQ(copied.size(), 300u);
    ASSERT_EQ(target.dict()->entries.size(), 300u);
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(copied.find(num(i))->second.intValue(), i + 1);
        EXPECT_EQ(target.dict()->entries.find(num(i))->second.intValue(), i + 1);
    }
}

TEST_F(EntryArenaTest, ManySmallDictionariesKeepTheirOwnEntries) {
    std::vector<Value> dicts;
    for (int i = 0; i < 2000; ++i) {
        dicts.push_back(Value::makeDict());
        fill(*dicts.back().dict(), i % 11, i);
    }
    // Every other one released, the rest refilled in between.
    for (size_t i = 0; i < dicts.size(); i += 2) dicts[i] = Value();
    for (size_t i = 1; i < dicts.size(); i += 2) dicts[i].dict()->entryFor(num(100)) = num(-1);
    std::set<const void*> nodes;
    for (size_t i = 1; i < dicts.size(); i += 2) {
        DictStorage& storage = *dicts[i].dict();
        int count = static_cast<int>(i % 11);
        ASSERT_EQ(storage.entries.size(), static_cast<size_t>(count) + 1);
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(storage.entries.find(num(k))->second.intValue(), k + static_cast<int>(i));
        for (auto& entry : storage.entries) EXPECT_TRUE(nodes.insert(&entry).second);
    }
}

} // namespace
} // namespace vorn
