// Token kinds, texts and positions (line and column of the byte after each
// token), string escapes, comments and peekWord, as tables of cases.
#include "lexer/Lexer.h"
#include "platform/OutputStream.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

// "Kind:text@line:column" for every token up to and including End.
std::string describeTokens(const std::string& source) {
    // The guard caps the loop at 1000 tokens, so a lexer that never reaches End still lets the
    // test finish.
    Lexer lexer(source, "t.vn");
    std::string result;
    for (int guard = 0; guard < 1000; ++guard) {
        Token token = lexer.nextToken();
        if (!result.empty()) result += ' ';
        result += std::string(tokenKindName(token.kind)) + ":" + token.text + "@" +
                  std::to_string(token.line) + ":" + std::to_string(token.column);
        if (token.kind == TokenKind::End) break;
    }
    return result;
}

// One named input with its expected describeTokens output; name becomes the test's suffix.
struct LexerCase {
    const char* name;
    std::string source;
    const char* tokens;
};

// Columns are those of the byte after each token, but at the end of the text the column is not
// moved past the last byte. With no newline, x=1; leaves the semicolon and End at 1:4, like the 1.
// After a final newline End sits at column 0 of the next line, and an empty text gives 1:1. print,
// __G__ and _fun come out as BuiltinName, and main is Main only in lower case.
const LexerCase kLexerCases[] = {
    {"assignment positions", "x=1;\n",
     "Identifier:x@1:2 Assign:=@1:3 IntLiteral:1@1:4 Semicolon:;@1:5 End:@2:0"},
    {"last column is not advanced past the end", "x=1;",
     "Identifier:x@1:2 Assign:=@1:3 IntLiteral:1@1:4 Semicolon:;@1:4 End:@1:4"},
    {"empty text", "", "End:@1:1"},
    {"words", "a$b_1 $ main print __G__ _fun Main",
     "Identifier:a$b_1@1:6 Identifier:$@1:8 Main:main@1:13 BuiltinName:print@1:19 BuiltinName:__G__@1:25 "
     "BuiltinName:_fun@1:30 Identifier:Main@1:34 End:@1:34"},
    {"keywords", "if else while for break return continue global func class static null true false",
     "If:if@1:3 Else:else@1:8 While:while@1:14 For:for@1:18 Break:break@1:24 Return:return@1:31 "
     "Continue:continue@1:40 Global:global@1:47 Func:func@1:52 Class:class@1:58 Static:static@1:65 "
     "Null:null@1:70 True:true@1:75 False:false@1:80 End:@1:80"},
    {"numbers", "12 3.25 7. 1.2.3 .5 1abc",
     "IntLiteral:12@1:3 FloatLiteral:3.25@1:8 FloatLiteral:7.@1:11 FloatLiteral:1.2@1:15 Dot:.@1:16 "
     "IntLiteral:3@1:17 Dot:.@1:19 IntLiteral:5@1:20 IntLiteral:1@1:22 Identifier:abc@1:24 End:@1:24"},
    {"two-byte operators", "&& || == != >= <= ++ -- += -= *= /= %=",
     "AndAnd:&&@1:3 OrOr:||@1:6 Equal:==@1:9 NotEqual:!=@1:12 GreaterEqual:>=@1:15 LessEqual:<=@1:18 "
     "PlusPlus:++@1:21 MinusMinus:--@1:24 PlusAssign:+=@1:27 MinusAssign:-=@1:30 StarAssign:*=@1:33 "
     "SlashAssign:/=@1:36 PercentAssign:%=@1:38 End:@1:38"},
    {"one-byte tokens", "{}()[],.:;#=<>+-*/%!",
     "LBrace:{@1:2 RBrace:}@1:3 LParen:(@1:4 RParen:)@1:5 LBracket:[@1:6 RBracket:]@1:7 Comma:,@1:8 "
     "Dot:.@1:9 Colon::@1:10 Semicolon:;@1:11 Hash:#@1:12 Assign:=@1:13 Less:<@1:14 Greater:>@1:15 "
     "Plus:+@1:16 Minus:-@1:17 Star:*@1:18 Slash:/@1:19 Percent:%@1:20 Not:!@1:20 End:@1:20"},
    {"++ before +=", "i++=", "Identifier:i@1:2 PlusPlus:++@1:4 Assign:=@1:4 End:@1:4"},
    {"lines and carriage returns", "a\r\n\tb\n\nc",
     "Identifier:a@1:2 Identifier:b@2:3 Identifier:c@4:1 End:@4:1"},
    {"line comments", "a // x\nb #! y\nc // last",
     "Identifier:a@1:2 Identifier:b@2:2 Identifier:c@3:2 End:@3:9"},
    {"block comments do not nest", "a /* x /* y */ b */ c",
     "Identifier:a@1:2 Identifier:b@1:17 Star:*@1:19 Slash:/@1:20 Identifier:c@1:21 End:@1:21"},
    {"unterminated block comment", "a /* x", "Identifier:a@1:2 End:@1:6"},
    {"include is a hash and a word", "#include \"f\"",
     "Hash:#@1:2 Identifier:include@1:9 StringLiteral:f@1:12 End:@1:12"},
    {"zero byte ends the text", std::string("a b\0c d", 7), "Identifier:a@1:2 Identifier:b@1:3 End:@1:3"},
    {"string with a line feed", "\"a\nb\" c", "StringLiteral:a\nb@2:3 Identifier:c@2:4 End:@2:4"},
    {"unterminated string", "\"abc", "StringLiteral:abc@1:4 End:@1:4"},
};

class LexerTokens : public testing::TestWithParam<LexerCase> {};

// Numbers split at a second dot, so 1.2.3 gives 1.2, a Dot and 3, and a leading dot is its own
// token. Two-byte operators win over one-byte ones, so i++= is ++ then =. A NUL byte ends the
// text, and an unclosed string or block comment runs to the end.
TEST_P(LexerTokens, KindsTextsAndPositions) {
    EXPECT_EQ(describeTokens(GetParam().source), GetParam().tokens);
}

// Test names may hold only letters, digits and underscores, so every other byte of the case name
// becomes an underscore: "++ before +=" turns into ___before___. Names must still differ after
// this mapping.
INSTANTIATE_TEST_SUITE_P(Table, LexerTokens, testing::ValuesIn(kLexerCases),
                         [](const testing::TestParamInfo<LexerCase>& param) {
                             std::string name;
                             for (char c : std::string(param.param.name))
                                 name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

struct StringCase {
    std::string source; // the literal as written, quotes included
    std::string text;   // the token text
};

// A backslash before a quote keeps the quote, and two backslashes give one. \r, \n, \t, \a, \b and
// \v become control bytes, while any other escape, such as \q or \x41, is kept with its backslash.
// A protected quote does not close the literal, so "end\" runs to the end of the text, and a lone
// trailing backslash stays.
TEST(LexerStrings, BackslashQuoteRuleAndEscapes) {
    const StringCase cases[] = {
        {R"("a\"b")", "a\"b"},  {R"("a\\")", "a\\"},     {R"("\\\\")", "\\\\"},
        {R"("a\q")", "a\\q"},   {R"("\x41")", "\\x41"},  {R"("\r\n\t\a\b\v")", "\r\n\t\a\b\v"},
        {R"("end\")", "end\""}, // the quote is protected, so the literal runs on to the end
        {R"("\")", "\""},       {R"("tail\)", "tail\\"},
    };
    for (const StringCase& c : cases) {
        Lexer lexer(c.source, "t.vn");
        Token token = lexer.nextToken();
        EXPECT_EQ(token.kind, TokenKind::StringLiteral) << c.source;
        EXPECT_EQ(token.text, c.text) << c.source;
    }
}

TEST(LexerStrings, ThreeBackslashesDoNotProtectTheQuote) {
    // "a\\\"b" ends at the first quote after the backslashes: a and two
    // backslashes, then b, then the start of a new literal.
    EXPECT_EQ(describeTokens(R"("a\\\"b")"),
              "StringLiteral:a\\\\@1:7 Identifier:b@1:8 StringLiteral:@1:8 End:@1:8");
}

// Each source holds one byte the lexer rejects, single & and | among them, as well as 0x80 and
// 0x01. The message is printed exactly once, and the last token, End, has empty text.
TEST(LexerInvalidCharacter, PrintsTheMessageAndEnds) {
    const char* cases[] = {"x = y ? 2;", "a & b", "a | b", "a ~", "'", "`", "@", "\\", "^", "\x80", "\x01"};
    for (const char* source : cases) {
        testing::internal::CaptureStdout();
        Lexer lexer(source, "t.vn");
        Token token;
        do
            token = lexer.nextToken();
        while (token.kind != TokenKind::End);
        standardOutput().flush();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid character\r\n") << source;
        EXPECT_EQ(token.text, "");
    }
}

struct PeekCase {
    std::string source; // text after the current token
    TokenKind kind;
    std::string text;
};

TEST(LexerPeekWord, ClassifiesTheNextWordWithoutMoving) {
    const PeekCase cases[] = {
        {"; else x", TokenKind::Else, "else"},
        {"; // c\n /* d */ else", TokenKind::Else, "else"},
        {"; elsewhere", TokenKind::Identifier, "elsewhere"},
        {"; #! c\n else", TokenKind::Identifier, ""}, // #! is no comment here
        {"; print", TokenKind::BuiltinName, "print"},
        {";", TokenKind::Identifier, ""},
        {"; /* open", TokenKind::Identifier, ""},
    };
    for (const PeekCase& c : cases) {
        Lexer lexer(c.source, "t.vn");
        Token semicolon = lexer.nextToken();
        // A copy taken before peeking must yield the same next token, showing peekWord leaves the
        // position unchanged. The peeked token also carries the semicolon's line and column.
        Lexer untouched = lexer;
        Token peeked = lexer.peekWord();
        EXPECT_EQ(lexer.nextToken().text, untouched.nextToken().text) << c.source;
        EXPECT_EQ(peeked.kind, c.kind) << c.source;
        EXPECT_EQ(peeked.text, c.text) << c.source;
        EXPECT_EQ(peeked.line, semicolon.line);
        EXPECT_EQ(peeked.column, semicolon.column);
    }
}

// Both tokens point at one shared name string, and a default token's fileName() is empty.
TEST(LexerFileName, TokensShareTheLexersName) {
    Lexer lexer("a b", "dir/s.vn");
    Token a = lexer.nextToken();
    Token b = lexer.nextToken();
    EXPECT_EQ(a.fileName(), "dir/s.vn");
    EXPECT_EQ(a.file.get(), b.file.get());
    EXPECT_EQ(Token().fileName(), "");
}

} // namespace
} // namespace vorn
