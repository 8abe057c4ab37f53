// The process-wide name table: every interned text keeps one id, and the id
// gives the text back, across the boundaries where the id index grows.
#include "parser/NameTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

TEST(NameTable, EmptyTextIsNoName) {
    EXPECT_EQ(internName(""), 0u);
    EXPECT_EQ(nameText(0), "");
}

TEST(NameTable, ManyNamesKeepTheirIdsAndTexts) {
    // Enough names to fill several of the index's growing segments.
    constexpr int kNames = 20000;
    std::vector<NameId> ids;
    std::set<NameId> distinct;
    for (int i = 0; i < kNames; ++i) {
        NameId id = internName("name_table_test_" + std::to_string(i));
        ASSERT_NE(id, 0u);
        ids.push_back(id);
        distinct.insert(id);
    }
    EXPECT_EQ(distinct.size(), size_t(kNames));
    for (int i = 0; i < kNames; ++i) {
        std::string text = "name_table_test_" + std::to_string(i);
        EXPECT_EQ(nameText(ids[i]), text);
        EXPECT_EQ(internName(text), ids[i]);
    }
}

TEST(NameTable, SelfHasItsFixedId) {
    EXPECT_EQ(internName("self"), selfNameId());
    EXPECT_EQ(kSelfNameId, selfNameId());
    EXPECT_EQ(nameText(kSelfNameId), "self");
}

TEST(NameTable, AnIdNeverGivenHasNoText) {
    EXPECT_EQ(nameText(0xFFFFFFF0u), "");
}

} // namespace
} // namespace vorn
