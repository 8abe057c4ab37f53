// Dictionary and set entries from the pool: entries freed by another thread, or left
// by a thread that ended, serve later entries; each entry is its own memory.
#include "values/EntryPool.h"
#include "values/Storage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace vorn {
namespace {

constexpr size_t kEntrySize = 80;

TEST(EntryPool, EntriesOfEachSizeAreDistinctAndWritable) {
    const size_t sizes[] = {56, kEntrySize, 300};
    std::vector<std::pair<void*, size_t>> entries;
    std::set<void*> seen;
    for (int i = 0; i < 6000; ++i) {
        size_t size = sizes[i % 3];
        void* entry = EntryPool::take(size);
        std::memset(entry, i & 0xff, size);
        EXPECT_TRUE(seen.insert(entry).second);
        entries.emplace_back(entry, size);
    }
    for (auto [entry, size] : entries) EntryPool::give(entry, size);
}

TEST(EntryPool, EntriesCrossThreads) {
    std::vector<void*> entries(3000);
    std::thread maker([&] {
        for (void*& entry : entries) entry = EntryPool::take(kEntrySize);
    });
    maker.join();
    // Freed here, taken again by a thread that starts afterwards.
    for (void* entry : entries) EntryPool::give(entry, kEntrySize);
    std::thread user([] {
        std::vector<void*> again;
        for (int i = 0; i < 3000; ++i) again.push_back(EntryPool::take(kEntrySize));
        for (void* entry : again) EntryPool::give(entry, kEntrySize);
    });
    user.join();
}

TEST(EntryPool, DictionariesOutliveTheThreadThatFilledThem) {
    Value dict = Value::makeDict();
    std::thread filler([&] {
        for (int i = 0; i < 2000; ++i) dict.dict()->entryFor(Value(i)) = Value(i * 2);
    });
    filler.join();
    ASSERT_EQ(dict.dict()->entries.size(), 2000u);
    EXPECT_EQ(dict.dict()->entries.find(Value(1999))->second.intValue(), 3998);
    dict.dict()->entries.clear();
}

} // namespace
} // namespace vorn
