/*
 * Turns a text into the typed ranges used for highlighting. lexAll runs the interpreter's lexer
 * with its diagnostics silenced and records each token's kind and byte range. semanticTokensOf
 * walks those ranges in order. It first scans the gap before each token for comments with
 * addComments, then picks a legend index for the token, typing names by their neighbours through
 * nameType. The index is all the client sees, so the enum below must keep the order of
 * semanticTokenTypes.
 */
#include "SemanticTokens.h"

#include "lexer/DiagnosticSink.h"
#include "lexer/Lexer.h"

namespace vorn::lsp {
namespace {

// Each value is an index into the list semanticTokenTypes returns, so the two must stay in step:
// kKeyword is 0 and "keyword", kMacro is 10 and "macro".
enum Type {
    kKeyword,
    kString,
    kNumber,
    kComment,
    kOperator,
    kFunction,
    kMethod,
    kClass,
    kVariable,
    kProperty,
    kMacro
};

// Drops every lexer diagnostic, so highlighting a text full of errors reports nothing.
class QuietSink : public DiagnosticSink {
  public:
    void invalidCharacter(const Token&) override {}
    void syntaxError(std::string_view, const Token&) override {}
};

// The byte range [start, end) is taken from the lexer's tokenStart and offset after each token.
struct Lexeme {
    TokenKind kind;
    size_t start;
    size_t end;
};

// Every token up to the end of the text or a zero byte; a byte that starts
// no token is stepped over.
std::vector<Lexeme> lexAll(const std::string& text, const std::string& path) {
    QuietSink quiet;
    Lexer lexer(text, path);
    lexer.setDiagnostics(&quiet);
    // A zero byte ends the text for the lexer, so an End token before this point is not the real
    // end.
    size_t end = text.find('\0');
    if (end == std::string::npos) end = text.size();
    std::vector<Lexeme> lexemes;
    for (;;) {
        Token token = lexer.nextToken();
        if (token.kind != TokenKind::End) {
            lexemes.push_back({token.kind, lexer.tokenStart(), lexer.offset()});
            continue;
        }
        // An End that starts before the real end is a byte the lexer could not read. Lexing
        // restarts one byte and one column later, so for "a @ b", an End at offset 2 resumes at
        // offset 3.
        if (lexer.tokenStart() >= end) break;
        lexer.startAt(lexer.tokenStart() + 1, token.line, token.column + 1);
    }
    return lexemes;
}

// The comments in the white space between two tokens, as the lexer skips them.
void addComments(const std::string& text, size_t from, size_t to, std::vector<SemanticToken>& out) {
    size_t at = from;
    while (at < to) {
        char c = text[at];
        char next = at + 1 < to ? text[at + 1] : '\0';
        // Line comments and a "#!" line run up to, but not including, the newline.
        if ((c == '/' && next == '/') || (c == '#' && next == '!')) {
            size_t end = text.find('\n', at);
            // The range is clamped to the gap, so a comment never overlaps the token after it.
            end = end == std::string::npos || end > to ? to : end;
            out.push_back({at, end, kComment});
            at = end;
        } else if (c == '/' && next == '*') {
            size_t end = text.find("*/", at + 2);
            end = end == std::string::npos || end + 2 > to ? to : end + 2;
            out.push_back({at, end, kComment});
            at = end;
        } else {
            // White space and any other byte in the gap, including bytes lexAll stepped over, get
            // no type.
            ++at;
        }
    }
}

// Colon counts as an operator here; brackets, commas and other punctuation fall through and stay
// untyped.
bool isOperator(TokenKind kind) {
    switch (kind) {
    case TokenKind::Equal:
    case TokenKind::NotEqual:
    case TokenKind::Not:
    case TokenKind::Assign:
    case TokenKind::Plus:
    case TokenKind::Minus:
    case TokenKind::Star:
    case TokenKind::Slash:
    case TokenKind::Percent:
    case TokenKind::Greater:
    case TokenKind::Less:
    case TokenKind::GreaterEqual:
    case TokenKind::LessEqual:
    case TokenKind::AndAnd:
    case TokenKind::OrOr:
    case TokenKind::PlusPlus:
    case TokenKind::MinusMinus:
    case TokenKind::PlusAssign:
    case TokenKind::MinusAssign:
    case TokenKind::StarAssign:
    case TokenKind::SlashAssign:
    case TokenKind::PercentAssign:
    case TokenKind::Colon: return true;
    default: return false;
    }
}

// The literals null, true and false are highlighted as keywords.
bool isKeyword(TokenKind kind) {
    switch (kind) {
    case TokenKind::Main:
    case TokenKind::If:
    case TokenKind::Else:
    case TokenKind::While:
    case TokenKind::For:
    case TokenKind::Global:
    case TokenKind::Break:
    case TokenKind::Return:
    case TokenKind::Continue:
    case TokenKind::Func:
    case TokenKind::Null:
    case TokenKind::True:
    case TokenKind::False:
    case TokenKind::Class:
    case TokenKind::Static: return true;
    default: return false;
    }
}

// A name by its neighbours: declared after func or class, called before
// "(", a member after ".", the word after "#".
int nameType(const std::vector<Lexeme>& lexemes, size_t i) {
    // End stands for "no token before", since lexAll never stores an End lexeme.
    TokenKind before = i > 0 ? lexemes[i - 1].kind : TokenKind::End;
    bool called = i + 1 < lexemes.size() && lexemes[i + 1].kind == TokenKind::LParen;
    // Dot is tested first, so "a.b(" makes b a method and "a.b" makes it a property, never a plain
    // function.
    if (before == TokenKind::Dot) return called ? kMethod : kProperty;
    if (before == TokenKind::Hash) return kMacro;
    if (before == TokenKind::Class) return kClass;
    if (before == TokenKind::Func || called) return kFunction;
    return kVariable;
}

} // namespace

// Sent as the legend in the initialize reply; the order fixes what each index means.
const std::vector<std::string>& semanticTokenTypes() {
    static const std::vector<std::string> types = {"keyword",  "string",   "number", "comment",
                                                   "operator", "function", "method", "class",
                                                   "variable", "property", "macro"};
    return types;
}

std::vector<SemanticToken> semanticTokensOf(const std::string& text, const std::string& path) {
    std::vector<Lexeme> lexemes = lexAll(text, path);
    std::vector<SemanticToken> out;
    // gap is the end of the previous token; starting at 0 lets comments before the first token be
    // found.
    size_t gap = 0;
    for (size_t i = 0; i < lexemes.size(); ++i) {
        const Lexeme& lexeme = lexemes[i];
        addComments(text, gap, lexeme.start, out);
        gap = lexeme.end;
        // The value -1 leaves the token out of the result.
        int type = -1;
        if (isKeyword(lexeme.kind))
            type = kKeyword;
        else if (lexeme.kind == TokenKind::StringLiteral)
            type = kString;
        else if (lexeme.kind == TokenKind::IntLiteral || lexeme.kind == TokenKind::FloatLiteral)
            type = kNumber;
        else if (lexeme.kind == TokenKind::BuiltinName)
            type = kFunction;
        else if (lexeme.kind == TokenKind::Identifier)
            type = nameType(lexemes, i);
        else if (lexeme.kind == TokenKind::Hash)
            type = kMacro;
        else if (isOperator(lexeme.kind))
            type = kOperator;
        if (type >= 0) out.push_back({lexeme.start, lexeme.end, type});
    }
    // Comments after the last token run to the zero byte or the end of the text, like the lexer.
    size_t end = text.find('\0');
    addComments(text, gap, end == std::string::npos ? text.size() : end, out);
    return out;
}

} // namespace vorn::lsp
