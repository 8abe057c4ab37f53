// Golden tests of the compiler's choices: each dumps/<case>.vn is compiled
// and its listing (compile/Dump.h) compared with dumps/<case>.dump, the
// functions in the order of their names, then main. A changed choice shows
// as a changed line (VORN_UPDATE_DUMPS=1 rewrites the listings). With fast
// paths off the compiler makes only the general forms, which these listings
// do not show.
#include "compile/Compiler.h"
#include "compile/Dump.h"
#include "lexer/Lexer.h"
#include "parser/NameTable.h"
#include "parser/Parser.h"
#include "platform/OutputStream.h"
#include "values/FastPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

std::string readText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The listing of every function and class of `source`, then of main.
std::string listing(const std::string& source) {
    ProgramContext context;
    Parser parser(Lexer(source, "t.vn"), context);
    testing::internal::CaptureStdout();
    MainDefNode* program = parser.parseProgram();
    standardOutput().flush();
    std::string errors = testing::internal::GetCapturedStdout();
    EXPECT_EQ(errors, "") << "the case has a syntax error";
    std::vector<const FunctionDefNode*> definitions;
    for (const auto& [name, definition] : context.functionTable) definitions.push_back(definition);
    std::sort(definitions.begin(), definitions.end(),
              [](const FunctionDefNode* a, const FunctionDefNode* b) { return a->name < b->name; });
    std::string text;
    for (const FunctionDefNode* definition : definitions)
        text.append("== ").append(definition->name).append("\n").append(dumpBody(compiledBodyOf(definition)));
    text.append("== main\n").append(dumpBody(compiledMainOf(program, internName("__G__"), context.memberSites)));
    return text;
}

TEST(CompilerDumps, ListingsMatchTheGoldenFiles) {
    if (!fastPaths()) GTEST_SKIP() << "the listings show the fast forms";
    std::filesystem::path folder = std::filesystem::path(VORN_UNIT_SOURCE_DIR) / "compile" / "dumps";
    std::vector<std::filesystem::path> cases;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".vn") cases.push_back(entry.path());
    std::sort(cases.begin(), cases.end());
    ASSERT_FALSE(cases.empty());
    for (const std::filesystem::path& source : cases) {
        std::filesystem::path expected = source;
        expected.replace_extension(".dump");
        std::string actual = listing(readText(source));
        // A developer who changed the compiler on purpose rewrites the
        // listings with VORN_UPDATE_DUMPS=1 and reviews the difference.
        if (const char* update = std::getenv("VORN_UPDATE_DUMPS"); update && std::string(update) == "1")
            std::ofstream(expected, std::ios::binary) << actual;
        EXPECT_EQ(actual, readText(expected)) << "case " << source.filename();
    }
}

} // namespace
} // namespace vorn
