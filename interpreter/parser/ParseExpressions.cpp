// Expressions: one function per precedence level, from assignment down to
// single operands. `++`, `--` and `op=` become plain assignments here.
#include "parser/Parser.h"

#include "lexer/ReservedWords.h"

#include <cstdlib>

namespace vorn {
namespace {

// The binary operators by precedence level, from the loosest (1) to the
// tightest (6); 0 for any other token. All of them associate left.
int binaryLevel(TokenKind kind) {
    switch (kind) {
    case TokenKind::OrOr: return 1;
    case TokenKind::AndAnd: return 2;
    case TokenKind::Equal:
    case TokenKind::NotEqual: return 3;
    case TokenKind::Greater:
    case TokenKind::Less:
    case TokenKind::GreaterEqual:
    case TokenKind::LessEqual: return 4;
    case TokenKind::Plus:
    case TokenKind::Minus: return 5;
    case TokenKind::Star:
    case TokenKind::Slash:
    case TokenKind::Percent: return 6;
    default: return 0;
    }
}

// The operator that `++`, `--` or `op=` applies before assigning.
struct CompoundOperator {
    TokenKind compound;
    TokenKind applied;
    const char* spelling;
};
constexpr CompoundOperator kCompoundOperators[] = {
    {TokenKind::PlusPlus, TokenKind::Plus, "+"},         {TokenKind::MinusMinus, TokenKind::Minus, "-"},
    {TokenKind::PlusAssign, TokenKind::Plus, "+"},       {TokenKind::MinusAssign, TokenKind::Minus, "-"},
    {TokenKind::StarAssign, TokenKind::Star, "*"},       {TokenKind::SlashAssign, TokenKind::Slash, "/"},
    {TokenKind::PercentAssign, TokenKind::Percent, "%"},
};

// Decimal digits to a 32-bit integer, saturating at 2147483647 as the
// standard conversion to a 32-bit long does.
int32_t clampedDecimal(const std::string& digits) {
    constexpr int64_t kMax = 2147483647;
    int64_t value = 0;
    for (char digit : digits) {
        value = value * 10 + (digit - '0');
        if (value > kMax) return static_cast<int32_t>(kMax);
    }
    return static_cast<int32_t>(value);
}

} // namespace

// expression -> compound ('=' (literal | compound))?
// Only one '=': the value is a compound expression, so a = b = c is an error.
SyntaxNode* Parser::parseExpression() {
    NestingGuard guard(*this);
    if (guard.tooDeep()) return makeEmpty();
    Token first = current_; // array and dictionary literals carry it
    SyntaxNode* target = parseCompound();
    if (!at(TokenKind::Assign)) return target;
    noteAssigned(target);
    auto* assign = make<AssignNode>(NodeKind::Assign, current_);
    advance();
    assign->target = target;
    assign->value = at(TokenKind::LBracket) || at(TokenKind::LBrace) ? parseLiteral(first) : parseCompound();
    return assign;
}

// Records an assignment target's text for the global/local decision; for an
// indexed or member target that is the operator, which names no variable.
void Parser::noteAssigned(const SyntaxNode* target) {
    if (!scopes_.empty()) scopes_.back().assigned.insert(target->token.text);
}

// compound -> or ('++' | '--' | ('+=' | '-=' | '*=' | '/=' | '%=') or)?
// x++ is x = x + 1 and x op= y is x = x op y; the target node is shared.
SyntaxNode* Parser::parseCompound() {
    SyntaxNode* target = parseBinary(1);
    const CompoundOperator* compound = nullptr;
    for (const CompoundOperator& candidate : kCompoundOperators)
        if (at(candidate.compound)) compound = &candidate;
    if (!compound) return target;

    noteAssigned(target);
    advance();
    const Token& position = previous_; // the operator, until the next token is consumed
    auto* assign = makeAt<AssignNode>(NodeKind::Assign, TokenKind::Assign, "=", position);
    auto* operation =
        makeAt<BinaryOpNode>(NodeKind::BinaryOp, compound->applied, compound->spelling, position);
    assign->target = target;
    assign->value = operation;
    operation->left = target;
    if (compound->compound == TokenKind::PlusPlus || compound->compound == TokenKind::MinusMinus) {
        auto* one = makeAt<NumberLiteralNode>(NodeKind::NumberLiteral, TokenKind::IntLiteral, "1", position);
        one->intValue = 1;
        operation->right = one;
    } else {
        operation->right = parseBinary(1);
    }
    return assign;
}

// or -> and ('||' and)*          and -> equality ('&&' equality)*
// equality -> relational (('==' | '!=') relational)*
// relational -> additive (('>' | '<' | '>=' | '<=') additive)*
// additive -> multiplicative (('+' | '-') multiplicative)*
// multiplicative -> unary (('*' | '/' | '%') unary)*
// All levels in one loop: parseBinary(n) parses an operand of level n, that
// is, a chain of operators of level n or tighter. The trees are those of one
// function per level, with fewer stack frames per nesting level.
SyntaxNode* Parser::parseBinary(int minimumLevel) {
    SyntaxNode* left = parseUnary();
    ChainLinks links(*this);
    for (int level = binaryLevel(current_.kind); level >= minimumLevel && level > 0;
         level = binaryLevel(current_.kind)) {
        if (!links.add()) return left;
        auto* operation = make<BinaryOpNode>(NodeKind::BinaryOp, current_);
        advance();
        operation->left = left;
        operation->right = parseBinary(level + 1);
        left = operation;
    }
    return left;
}

// unary -> '!'? postfix    (a single '!'; its left operand is Empty)
SyntaxNode* Parser::parseUnary() {
    if (!at(TokenKind::Not)) return parsePostfix();
    auto* negation = make<BinaryOpNode>(NodeKind::BinaryOp, current_);
    advance();
    negation->left = makeEmpty();
    negation->right = parsePostfix();
    return negation;
}

// postfix -> factor ('[' expression ']' | '.' member)*
SyntaxNode* Parser::parsePostfix() {
    SyntaxNode* left = parseFactor();
    ChainLinks links(*this);
    for (;;) {
        if (!at(TokenKind::LBracket) && !at(TokenKind::Dot)) return left;
        if (!links.add()) return left;
        bool isIndex = at(TokenKind::LBracket);
        auto* operation = make<BinaryOpNode>(NodeKind::BinaryOp, current_);
        advance();
        operation->left = left;
        if (isIndex) {
            operation->right = parseExpression();
            expect(TokenKind::RBracket);
        } else {
            operation->right = parseMember();
        }
        left = operation;
    }
}

// member -> name ('(' arguments? ')')?
// Empty parentheses pass one absent argument; no parentheses pass none.
SyntaxNode* Parser::parseMember() {
    auto* member = make<MemberNode>(NodeKind::Member, current_);
    expect(TokenKind::Identifier);
    if (!at(TokenKind::LParen)) return member;
    member->isCall = 1;
    advance();
    parseArguments(member->args);
    if (member->args.empty()) member->args.push_back(nullptr);
    expect(TokenKind::RParen);
    return member;
}

// factor -> name | call | number | '-' number | string | '(' expression ')'
//         | builtin-call | 'null' | 'true' | 'false'
SyntaxNode* Parser::parseFactor() {
    switch (current_.kind) {
    case TokenKind::Identifier: {
        bool namesFunction = context_.functionTable.count(current_.text) != 0;
        if (!namesFunction) {
            auto found = staticNames_.find(current_.text);
            namesFunction = found != staticNames_.end() && found->second == 1;
        }
        return namesFunction ? parseNamedCall() : parseNameReference();
    }
    case TokenKind::IntLiteral:
    case TokenKind::FloatLiteral: return parseNumber(false);
    case TokenKind::Minus:
        advance();
        if (at(TokenKind::IntLiteral) || at(TokenKind::FloatLiteral)) return parseNumber(true);
        break;
    case TokenKind::StringLiteral: {
        auto* literal = make<StringLiteralNode>(NodeKind::StringLiteral, current_);
        literal->text = current_.text;
        advance();
        return literal;
    }
    case TokenKind::LParen: {
        advance();
        SyntaxNode* inner = parseExpression();
        expect(TokenKind::RParen);
        return inner;
    }
    case TokenKind::BuiltinName: return parseBuiltinCall();
    case TokenKind::Null: advance(); return make<SyntaxNode>(NodeKind::NullLiteral, emptyToken());
    case TokenKind::True:
    case TokenKind::False: {
        auto* literal = make<BoolLiteralNode>(NodeKind::BoolLiteral, current_);
        literal->value = current_.text == "true" ? 1 : 0;
        advance();
        return literal;
    }
    default: break;
    }
    report("error factor.");
    return makeEmpty();
}

// A number literal; after a '-' it is negated (for a float by flipping the
// sign, so -0.0 is negative zero).
SyntaxNode* Parser::parseNumber(bool negate) {
    auto* literal = make<NumberLiteralNode>(NodeKind::NumberLiteral, current_);
    if (at(TokenKind::IntLiteral)) {
        int32_t value = clampedDecimal(current_.text);
        literal->intValue = negate ? -value : value;
    } else {
        double value = std::strtod(current_.text.c_str(), nullptr);
        literal->numberKind = 1;
        literal->floatValue = negate ? -value : value;
    }
    advance();
    return literal;
}

// call -> function-name ('(' arguments? ')')?
// Without parentheses the function itself is the value.
SyntaxNode* Parser::parseNamedCall() {
    std::string name = current_.text;
    advance();
    if (staticNames_.count(name)) name = qualifiedName(name);
    auto* call = make<CallNode>(NodeKind::Call, current_);
    auto found = context_.functionTable.find(name);
    if (found != context_.functionTable.end()) call->target = found->second;
    if (!at(TokenKind::LParen)) {
        call->noParens = 1;
        return call;
    }
    advance();
    parseArguments(call->args);
    expect(TokenKind::RParen);
    return call;
}

// name -> identifier ('(' arguments? ')')?
// A name is global when a global or file-static variable of that name has
// been initialised earlier in the text; inside a definition the end of the
// definition may still make it local. Parentheses call the variable's value.
SyntaxNode* Parser::parseNameReference() {
    auto* node = make<NameNode>(NodeKind::Name, current_);
    advance();
    const std::string& text = node->token.text;
    bool isStatic = staticNames_.count(text) != 0;
    node->isGlobal = isStatic || context_.globalNameSet.count(text) ? 1 : 0;
    node->setName(isStatic ? qualifiedName(text) : text);
    if (node->isGlobal && !scopes_.empty()) scopes_.back().refs.push_back(node);
    if (!at(TokenKind::LParen)) return node;
    node->isCall = 1;
    advance();
    parseArguments(node->args);
    expect(TokenKind::RParen);
    return node;
}

// builtin-call -> builtin-name '(' arguments? ')'
SyntaxNode* Parser::parseBuiltinCall() {
    auto* call = make<BuiltinCallNode>(NodeKind::BuiltinCall, current_);
    const ReservedWord* word = findReservedWord(current_.text);
    if (word && word->builtinIndex >= 0) call->builtin = static_cast<BuiltinId>(word->builtinIndex);
    advance();
    expect(TokenKind::LParen);
    parseArguments(call->args);
    expect(TokenKind::RParen);
    return call;
}

// arguments -> expression (',' expression)*   (nothing before a ')')
void Parser::parseArguments(NodeList& args) {
    if (at(TokenKind::RParen)) return;
    args.push_back(parseExpression());
    while (at(TokenKind::Comma)) {
        advance();
        args.push_back(parseExpression());
    }
}

// literal -> '[' (item (',' item)*)? ']' | '{' (item ':' item (',' item ':' item)*)? '}'
// item -> literal | expression. Every node of a literal carries the first
// token of the assignment it stands in.
SyntaxNode* Parser::parseLiteral(const Token& first) {
    NestingGuard guard(*this);
    if (guard.tooDeep()) return makeEmpty();
    if (at(TokenKind::LBracket)) {
        auto* array = make<ArrayLiteralNode>(NodeKind::ArrayLiteral, first);
        advance();
        if (at(TokenKind::RBracket)) {
            advance();
            return array;
        }
        array->elements.push_back(parseLiteralItem(first));
        while (at(TokenKind::Comma)) {
            advance();
            array->elements.push_back(parseLiteralItem(first));
        }
        expect(TokenKind::RBracket);
        return array;
    }
    auto* dictionary = make<DictLiteralNode>(NodeKind::DictLiteral, first);
    expect(TokenKind::LBrace);
    if (at(TokenKind::RBrace)) {
        advance();
        return dictionary;
    }
    for (;;) {
        dictionary->keys.push_back(parseLiteralItem(first));
        expect(TokenKind::Colon);
        dictionary->values.push_back(parseLiteralItem(first));
        if (!at(TokenKind::Comma)) break;
        advance();
    }
    expect(TokenKind::RBrace);
    return dictionary;
}

SyntaxNode* Parser::parseLiteralItem(const Token& first) {
    if (at(TokenKind::LBracket) || at(TokenKind::LBrace)) return parseLiteral(first);
    return parseExpression();
}

} // namespace vorn
