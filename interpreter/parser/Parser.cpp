#include "parser/Parser.h"

#include "parser/ErrorLine.h"
#include "platform/OutputStream.h"

namespace vorn {
namespace {
constexpr size_t kSyntaxErrorBufferSize = 1024;
}

Parser::Parser(Lexer lexer, ProgramContext& context) : lexer_(std::move(lexer)), context_(context) {
    current_ = lexer_.nextToken();
}

Parser::Parser(Lexer lexer, ProgramContext& context, NestingState& nesting)
    : lexer_(std::move(lexer)), context_(context), sharedNesting_(&nesting) {
    current_ = nesting.abandoned ? Token{} : lexer_.nextToken();
}

// The parser never asks past End: nothing expects it, so the lexer's message
// for an invalid character is printed once.
void Parser::advance() {
    previous_ = std::move(current_);
    if (nesting().abandoned) {
        current_ = Token{};
        return;
    }
    current_ = lexer_.nextToken();
}

void Parser::expect(TokenKind kind) {
    if (current_.kind == kind) {
        advance();
        return;
    }
    if (previous_.kind == TokenKind::BuiltinName)
        report(previous_.text + " is built-in name");
    else
        report("Invalid syntax");
}

void Parser::report(std::string_view message, const Token& token) {
    if (nesting().abandoned) return;
    lastSyntaxError_ = formatErrorLine(message, token, kSyntaxErrorBufferSize);
    if (diagnostics_) {
        diagnostics_->syntaxError(message, token);
        return;
    }
    OutputStream& out = errorStream_ ? *errorStream_ : standardOutput();
    out.writeErrorLine(lastSyntaxError_);
}

// Reports the nesting limit once for the whole program and makes every parser
// of it see the end of its text from now on.
void Parser::abandonParsing() {
    report("nesting too deep");
    nesting().abandoned = true;
    current_ = Token{};
}

SyntaxNode* Parser::makeEmpty() {
    return make<SyntaxNode>(NodeKind::Empty, emptyToken());
}

// The position of nodes that stand for no source token: empty text and file
// name, line and column 0.
const Token& Parser::emptyToken() {
    static const Token token;
    return token;
}

// Statics are private to their file: "file|name".
std::string Parser::qualifiedName(const std::string& name) const {
    return *lexer_.file() + "|" + name;
}

} // namespace vorn
