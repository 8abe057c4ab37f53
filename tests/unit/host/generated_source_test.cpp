// Generated source runs that share the caller's globals dictionary: the
// program works on that same dictionary, keeps its arguments under
// "__temp_argv__" and leaves the caller's "__ARGV__" alone.
#include "host/GeneratedSource.h"
#include "values/Storage.h"

#include "../values/ValueBuilders.h"

#include <gtest/gtest.h>

namespace vorn::test {
namespace {

using GeneratedSourceTest = StorageBalanced;

const Value& entry(const Value& dict, const char* key) {
    static const Value missing;
    auto found = dict.dict()->entries.find(Value(key));
    return found == dict.dict()->entries.end() ? missing : found->second;
}

TEST_F(GeneratedSourceTest, ASharedDictionaryIsTheProgramsGlobals) {
    Value globals = dict({{str("__ARGV__"), array({str("caller.vn")})}, {str("counter"), num(1)}});
    Value result = runGeneratedSource("", {str("x"), num(7)}, globals, "generated",
                                      "added = \"new\"; counter = 10;\n"
                                      "main() { counter = counter + 1; a = _getargv(\"__temp_argv__\");"
                                      " c = _getargv(); return a[0] + _str(a[1]) + c[0]; }");
    EXPECT_EQ(result.str(), "x7caller.vn");
    EXPECT_EQ(entry(globals, "counter").intValue(), 11);
    EXPECT_EQ(entry(globals, "added").str(), "new");
    const Value& callerArgs = entry(globals, "__ARGV__");
    ASSERT_TRUE(callerArgs.array());
    ASSERT_EQ(callerArgs.array()->items.size(), 1u);
    EXPECT_EQ(callerArgs.array()->items[0].str(), "caller.vn");
    const Value& runArgs = entry(globals, "__temp_argv__");
    ASSERT_TRUE(runArgs.array());
    EXPECT_EQ(runArgs.array()->items.size(), 2u);
    globals.dict()->entries.clear(); // the argument array refers to nothing else
}

TEST_F(GeneratedSourceTest, AnyOtherGlobalsValueGivesGlobalsOfItsOwn) {
    for (const Value& globals : {Value(), Value::null(), array({}), num(3)}) {
        Value result = runGeneratedSource("", {str("only")}, globals, "dir/name",
                                          "main() { a = _getargv(); return a[0] + _str(_len(a)); }");
        EXPECT_EQ(result.str(), "only1");
        if (globals.array()) {
            EXPECT_TRUE(globals.array()->items.empty());
        }
    }
}

TEST_F(GeneratedSourceTest, ErrorLinesNameTheFileAfterTheLastSlash) {
    Value result = runGeneratedSource("/nonexistent-folder/out.txt", {}, Value(), "some/dir/page.vsp",
                                      "main() {\n  x = ;\n}");
    EXPECT_NE(result.str().find("(file: page.vsp line: 2,"), std::string_view::npos) << result.str();
}

// A program that runs itself again and again stops at a bounded depth with an
// error line, also on a thread with an ordinary stack.
TEST_F(GeneratedSourceTest, ProgramsRunningProgramsStopAtABoundedDepth) {
    const char* self = "main() { a = _getargv(); return _fun(\"run\", a[0], \"/nonexistent-folder/x\", a[0]); }";
    Value result = runGeneratedSource("", {str(self)}, Value(), "self", self);
    EXPECT_EQ(result.str().substr(0, 39), "call stack overflow: recursion too deep");
}

} // namespace
} // namespace vorn::test
