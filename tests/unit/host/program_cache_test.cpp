// Parsed programs kept for reuse: the cache's bounds and keys, and the
// member-cache sites a program numbers, which start afresh in every program.
#include "eval/Interpreter.h"
#include "host/ParsedProgram.h"
#include "host/ProgramCache.h"

#include "../values/ValueBuilders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vorn::test {
namespace {

using ProgramCacheTest = StorageBalanced;

std::shared_ptr<ParsedProgram> parse(const std::string& text) {
    return std::make_shared<ParsedProgram>(text, "test", "", nullptr);
}

TEST_F(ProgramCacheTest, KeepsTheMostRecentlyUsedPrograms) {
    ProgramCache cache(2, 1000);
    auto a = parse("main() { return 1; }");
    auto b = parse("main() { return 2; }");
    auto c = parse("main() { return 3; }");
    cache.add("a", "text a", a);
    cache.add("b", "text b", b);
    EXPECT_EQ(cache.find("a", "text a"), a); // a is now the most recent
    cache.add("c", "text c", c);
    EXPECT_EQ(cache.find("a", "text a"), a);
    EXPECT_EQ(cache.find("b", "text b"), nullptr);
    EXPECT_EQ(cache.find("c", "text c"), c);
}

TEST_F(ProgramCacheTest, KeepsNoMoreBytesThanItsBound) {
    ProgramCache cache(10, 40);
    auto program = parse("main() {}");
    cache.add("x", std::string(50, 'a'), program); // larger than the whole cache
    EXPECT_EQ(cache.find("x", std::string(50, 'a')), nullptr);
    cache.add("x", std::string(20, 'a'), program);
    cache.add("y", std::string(20, 'b'), program);
    EXPECT_EQ(cache.find("x", std::string(20, 'a')), nullptr); // both do not fit
    EXPECT_EQ(cache.find("y", std::string(20, 'b')), program);
}

TEST_F(ProgramCacheTest, NameAndTextTogetherAreTheKey) {
    ProgramCache cache(10, 1000);
    auto first = parse("main() { return 1; }");
    auto second = parse("main() { return 2; }");
    cache.add("ab", "c", first);
    cache.add("a", "bc", second);
    EXPECT_EQ(cache.find("ab", "c"), first);
    EXPECT_EQ(cache.find("a", "bc"), second);
    EXPECT_EQ(cache.find("ab", "cd"), nullptr);
}

TEST_F(ProgramCacheTest, RemovesOnlyTheProgramItWasGiven) {
    ProgramCache cache(10, 1000);
    auto kept = parse("main() {}");
    auto other = parse("main() {}");
    cache.add("n", "t", kept);
    cache.remove("n", "t", other.get()); // a run of a program replaced meanwhile
    EXPECT_EQ(cache.find("n", "t"), kept);
    cache.remove("n", "t", kept.get());
    EXPECT_EQ(cache.find("n", "t"), nullptr);
}

// Each program numbers the member accesses of its compiled bodies from 1, so
// a program compiled after many others needs no larger cache than the first.
TEST_F(ProgramCacheTest, EveryProgramNumbersItsMemberSitesAfresh) {
    const std::string text =
        "class P(x) { self.x = x; func get() { return self.x; } }\n"
        "main() { p = P(4); q = P(5); return p.get() + q.x + p.x; }";
    uint32_t first = 0;
    for (int round = 0; round < 3; ++round) {
        auto program = parse(text);
        ASSERT_TRUE(program->syntaxError().empty());
        Interpreter interpreter(program->parser);
        EXPECT_EQ(interpreter.runParsed(program->main).intValue(), 13);
        uint32_t sites = program->context.memberSites.load();
        if (round == 0) first = sites;
        EXPECT_GT(sites, 0u);
        EXPECT_EQ(sites, first);
    }
}

} // namespace
} // namespace vorn::test
