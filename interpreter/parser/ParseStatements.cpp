// Statements, statement lists and their semicolon rule.
#include "parser/Parser.h"

namespace vorn {
namespace {

// Compound statements need no semicolon after them (but may have one).
bool endsItself(const SyntaxNode* statement) {
    switch (statement->kind) {
    case NodeKind::IncludedInits:
    case NodeKind::IfStmt:
    case NodeKind::WhileStmt:
    case NodeKind::ForStmt:
    case NodeKind::FunctionDef:
    case NodeKind::ClassDef: return true;
    default: return false;
    }
}

} // namespace

// statement -> block | if | while | for | expression | global | 'break'
//            | 'continue' | return | function | include | class | (nothing)
// A statement that starts with any other token is an Empty node and consumes
// nothing; the enclosing list then ends.
SyntaxNode* Parser::parseStatement(const std::string& className) {
    NestingGuard guard(*this);
    if (guard.tooDeep()) return makeEmpty();
    switch (current_.kind) {
    case TokenKind::LBrace: return parseBlock();
    case TokenKind::If: return parseIf();
    case TokenKind::While: return parseWhile();
    case TokenKind::For: return parseFor();
    case TokenKind::Identifier:
    case TokenKind::StringLiteral:
    case TokenKind::LParen:
    case TokenKind::BuiltinName: return parseExpression();
    case TokenKind::Global: return parseGlobalDeclaration();
    case TokenKind::Break: advance(); return make<SyntaxNode>(NodeKind::Break, current_);
    case TokenKind::Continue: advance(); return make<SyntaxNode>(NodeKind::Continue, current_);
    case TokenKind::Return: return parseReturn();
    case TokenKind::Func: return parseFunctionDefinition(className, false);
    case TokenKind::Hash: return parseIncludeStatement();
    case TokenKind::Class: return parseClassDefinition(false);
    default: return makeEmpty();
    }
}

// statements -> statement ((';' | <after a compound statement>) statement?)*
// Simple statements are separated by semicolons; any number of extra
// semicolons is allowed. The first statement is kept even when it is Empty.
NodeList Parser::parseStatementList(const std::string& className) {
    NodeList statements;
    SyntaxNode* statement = parseStatement(className);
    statements.push_back(statement);
    for (;;) {
        if (at(TokenKind::Semicolon))
            advance();
        else if (!endsItself(statement))
            break;
        statement = parseStatement(className);
        if (statement->kind != NodeKind::Empty) statements.push_back(statement);
    }
    return statements;
}

// block -> '{' statements '}'
SyntaxNode* Parser::parseBlock() {
    auto* block = make<BlockNode>(NodeKind::Block, emptyToken());
    expect(TokenKind::LBrace);
    block->statements = parseStatementList("");
    expect(TokenKind::RBrace);
    return block;
}

// body -> '{' statements '}' | statement    (no Block node for the braces)
NodeList Parser::parseBody() {
    if (!at(TokenKind::LBrace)) return NodeList{parseStatement("")};
    advance();
    NodeList statements = parseStatementList("");
    expect(TokenKind::RBrace);
    return statements;
}

// if -> 'if' '(' expression ')' body (';'? 'else' body)?
// The semicolon after a single-statement then-body belongs to the if when
// `else` follows it.
SyntaxNode* Parser::parseIf() {
    expect(TokenKind::If);
    expect(TokenKind::LParen);
    SyntaxNode* condition = parseExpression();
    expect(TokenKind::RParen);
    auto* statement = make<IfStmtNode>(NodeKind::IfStmt, current_);
    statement->condition = condition;
    bool braced = at(TokenKind::LBrace);
    statement->thenStatements = parseBody();
    if (!braced && at(TokenKind::Semicolon) && lexer_.peekWord().kind == TokenKind::Else) advance();
    if (at(TokenKind::Else)) {
        advance();
        statement->elseStatements = parseBody();
    }
    return statement;
}

// while -> 'while' '(' expression ')' body
SyntaxNode* Parser::parseWhile() {
    expect(TokenKind::While);
    expect(TokenKind::LParen);
    SyntaxNode* condition = parseExpression();
    expect(TokenKind::RParen);
    auto* statement = make<WhileStmtNode>(NodeKind::WhileStmt, current_);
    statement->condition = condition;
    statement->body = parseBody();
    return statement;
}

// for -> 'for' '(' statements? ';' expression? ';' statements? ')' body
// where statements are separated by commas; no condition means 1.
SyntaxNode* Parser::parseFor() {
    expect(TokenKind::For);
    expect(TokenKind::LParen);
    NodeList init;
    if (!at(TokenKind::Semicolon)) parseStatementsSeparatedByComma(init);
    expect(TokenKind::Semicolon);
    SyntaxNode* condition;
    if (at(TokenKind::Semicolon)) {
        auto* always =
            makeAt<NumberLiteralNode>(NodeKind::NumberLiteral, TokenKind::IntLiteral, "1", current_);
        always->intValue = 1;
        condition = always;
    } else {
        condition = parseExpression();
    }
    expect(TokenKind::Semicolon);
    NodeList step;
    if (!at(TokenKind::RParen)) parseStatementsSeparatedByComma(step);
    expect(TokenKind::RParen);
    auto* statement = make<ForStmtNode>(NodeKind::ForStmt, current_);
    statement->init = std::move(init);
    statement->condition = condition;
    statement->step = std::move(step);
    statement->body = parseBody();
    return statement;
}

void Parser::parseStatementsSeparatedByComma(NodeList& statements) {
    statements.push_back(parseStatement(""));
    while (at(TokenKind::Comma)) {
        advance();
        statements.push_back(parseStatement(""));
    }
}

// return -> 'return' expression?   (a bare return leaves its ';' to the list)
SyntaxNode* Parser::parseReturn() {
    expect(TokenKind::Return);
    SyntaxNode* value = at(TokenKind::Semicolon) ? makeEmpty() : parseExpression();
    auto* statement = make<ReturnNode>(NodeKind::Return, current_);
    statement->value = value;
    return statement;
}

// global -> 'global' name (',' name)*
SyntaxNode* Parser::parseGlobalDeclaration() {
    auto* declaration = make<GlobalDeclNode>(NodeKind::GlobalDecl, current_);
    expect(TokenKind::Global);
    if (!at(TokenKind::Identifier)) {
        report("invalid global declaration.");
        return declaration;
    }
    declaration->names.insert(current_.text);
    advance();
    while (at(TokenKind::Comma)) {
        advance();
        if (!at(TokenKind::Identifier)) {
            report("invalid global declaration.");
            break;
        }
        declaration->names.insert(current_.text);
        advance();
    }
    return declaration;
}

} // namespace vorn
