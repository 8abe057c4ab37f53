// The front end's diagnostic sink: with a sink, parsing prints nothing and the
// sink hears exactly what would have been printed (syntax errors, also those
// of included files, and "Invalid character"), in the same order. Also the
// byte range the lexer gives for each token.
#include "lexer/DiagnosticSink.h"
#include "lexer/Lexer.h"
#include "parser/ErrorLine.h"
#include "parser/Parser.h"
#include "platform/OutputStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace vorn {
namespace {

// Rebuilds the printed text from what the sink hears.
class RecordingSink : public DiagnosticSink {
  public:
    // Each override appends the line the lexer or parser would print without a sink, so the
    // collected text can be compared byte for byte with captured output.
    void invalidCharacter(const Token&) override { text += "Invalid character\r\n"; }
    // Lines are formatted with a 1024-byte limit, so the comparison below holds only while the
    // printed lines use the same format and limit.
    void syntaxError(std::string_view message, const Token& token) override {
        text += formatErrorLine(message, token, 1024);
    }
    std::string text;
};

// Parses with no sink, so messages go to the captured standard output. Flushing standardOutput()
// before reading the capture counts any text it still holds. The parser's last syntax error is
// handed back through lastError for comparison with the sink run.
std::string printedWhileParsing(const std::string& source, std::string& lastError) {
    ProgramContext context;
    testing::internal::CaptureStdout();
    Parser parser(Lexer(source, "t.vn"), context);
    parser.parseProgram();
    standardOutput().flush();
    lastError = parser.lastSyntaxError();
    return testing::internal::GetCapturedStdout();
}

TEST(DiagnosticSink, HearsWhatWouldBePrintedAndNothingIsPrinted) {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vorn-sink-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::string included = (folder / "bad.inc").string();
    std::ofstream(included) << "a = 1;\nb = ;\nc = 2 ? 3;\n";

    // Every source must print something, as checked below, so no case passes by both sides being
    // empty. The last two pull the bad file in at top level and inside a body.
    const std::string sources[] = {
        "main() { x = 1 + ; }",
        "main() { print = 1; }",
        "",
        "main() { x = y ? 2; }",
        "? main() {}",
        "func f(a = 1, b) {}\nmain() { ++i; }\n}",
        "#include \"" + included + "\"\nmain() { x = ; }",
        "main() { #include \"" + included + "\"\n }",
    };
    for (const std::string& source : sources) {
        std::string printedLastError;
        std::string printed = printedWhileParsing(source, printedLastError);
        ASSERT_FALSE(printed.empty()) << source;

        // The same source is parsed again with the sink set on the lexer before it is moved into
        // the parser, and on the parser too. Nothing may reach standard output, the sink must hold
        // the same text in the same order, and the last syntax error must agree.
        RecordingSink sink;
        ProgramContext context;
        testing::internal::CaptureStdout();
        Lexer lexer(source, "t.vn");
        lexer.setDiagnostics(&sink);
        Parser parser(std::move(lexer), context);
        parser.setDiagnostics(&sink);
        parser.parseProgram();
        standardOutput().flush();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << source;
        EXPECT_EQ(sink.text, printed) << source;
        EXPECT_EQ(parser.lastSyntaxError(), printedLastError) << source;
    }
    std::filesystem::remove_all(folder);
}

// parseIncludedItems reads top-level items with no main. The two initialisations, x and the static
// y, come back as a list, and f goes into the function table.
TEST(DiagnosticSink, IncludedItemsParseWithoutMain) {
    RecordingSink sink;
    ProgramContext context;
    Lexer lexer("x = 1;\nfunc f() { return x; }\nstatic y = 2;", "lib.vn");
    lexer.setDiagnostics(&sink);
    Parser parser(std::move(lexer), context);
    parser.setDiagnostics(&sink);
    NodeList inits = parser.parseIncludedItems();
    EXPECT_EQ(sink.text, "");
    EXPECT_EQ(inits.size(), 2u);
    EXPECT_EQ(context.functionTable.count("f"), 1u);
}

TEST(LexerOffsets, EachTokenKnowsWhereItStartsAndEnds) {
    struct Case {
        const char* source;
        const char* ranges; // "start-end" of every token before End
    };
    const Case cases[] = {
        {"x=1;", "0-1 1-2 2-3 3-4"},
        {"  ab /*c*/ 12.5\n// d\n\"q\\\"r\"", "2-4 11-15 21-27"},
        {"#! skip\n#include \"a\"", "8-9 9-16 17-20"},
        {"\"unterminated", "0-13"},
        {"a ? b", "0-1"},
    };
    for (const Case& c : cases) {
        Lexer lexer(c.source, "t.vn");
        // Swallows diagnostics so the invalid-character case prints nothing during the test.
        class Quiet : public DiagnosticSink {
            void invalidCharacter(const Token&) override {}
            void syntaxError(std::string_view, const Token&) override {}
        } quiet;
        lexer.setDiagnostics(&quiet);
        std::string ranges;
        for (Token token = lexer.nextToken(); token.kind != TokenKind::End; token = lexer.nextToken()) {
            if (!ranges.empty()) ranges += ' ';
            ranges += std::to_string(lexer.tokenStart()) + "-" + std::to_string(lexer.offset());
        }
        EXPECT_EQ(ranges, c.ranges) << c.source;
    }
}

} // namespace
} // namespace vorn
