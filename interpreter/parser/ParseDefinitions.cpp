// Function and class definitions, and the decision which names used inside a
// definition refer to global variables.
#include "parser/Parser.h"

#include <algorithm>

namespace vorn {

// function -> 'func' name '(' params ')' '{' statements '}'
// Inside a class body `className` is the class's name: the function is then
// the method "Class.name" with the leading parameter self.
FunctionDefNode* Parser::parseFunctionDefinition(const std::string& className, bool isStatic) {
    return parseDefinition(NodeKind::FunctionDef, className, isStatic);
}

// class -> 'class' name '(' params ')' '{' statements '}'
// The parameters are the constructor's; the body runs when an object is made.
FunctionDefNode* Parser::parseClassDefinition(bool isStatic) {
    return parseDefinition(NodeKind::ClassDef, "", isStatic);
}

FunctionDefNode* Parser::parseDefinition(NodeKind kind, const std::string& className, bool isStatic) {
    bool isClass = kind == NodeKind::ClassDef;
    scopes_.emplace_back();
    expect(isClass ? TokenKind::Class : TokenKind::Func);
    std::string name = className.empty() ? current_.text : className + "." + current_.text;
    expect(TokenKind::Identifier);
    expect(TokenKind::LParen);
    if (staticNames_.count(name)) report(name + " already defined as static variable/function. ");
    if (context_.globalNameSet.count(name)) report(name + " already defined as variable. ");
    if (isStatic) {
        staticNames_[name] = 1;
        name = qualifiedName(name);
    }
    if (context_.functionTable.count(name))
        report((isClass ? "redefine function/class: " : "redefine function: ") + name);

    auto* definition = make<FunctionDefNode>(kind, current_);
    definition->name = name;
    definition->memberSites = &context_.memberSites;
    if (!className.empty()) definition->addParam("self");
    parseParameters(definition);
    expect(TokenKind::RParen);
    // Registered before the body, so that the body can call it.
    context_.functionTable[name] = definition;

    expect(TokenKind::LBrace);
    NodeList body = parseStatementList(isClass ? name : std::string());
    expect(TokenKind::RBrace);
    resolveGlobalNames(body);
    scopes_.pop_back();
    definition->body = std::move(body);
    return definition;
}

// params -> (name ('=' expression)? ','?)*   (commas are optional)
// A parameter without a default may not follow one with a default.
void Parser::parseParameters(FunctionDefNode* definition) {
    while (at(TokenKind::Identifier)) {
        scopes_.back().params.insert(current_.text);
        definition->addParam(current_.text);
        advance();
        SyntaxNode* defaultValue = nullptr;
        if (at(TokenKind::Assign)) {
            advance();
            defaultValue = parseExpression();
        }
        definition->defaults.push_back(defaultValue);
        if (at(TokenKind::Comma)) advance();
    }
    const NodeList& defaults = definition->defaults;
    auto misplaced = std::adjacent_find(defaults.begin(), defaults.end(),
                                        [](SyntaxNode* a, SyntaxNode* b) { return a && !b; });
    if (misplaced != defaults.end()) report("error default arguments: " + definition->name);
}

// Names that were read as globals stay global unless the definition assigns
// to them without a `global` declaration (at the top of its body, on the same
// or an earlier line), or they are parameters. A local name loses its static
// qualification.
void Parser::resolveGlobalNames(const NodeList& body) {
    std::vector<const GlobalDeclNode*> declarations;
    for (const SyntaxNode* statement : body)
        if (statement->kind == NodeKind::GlobalDecl)
            declarations.push_back(static_cast<const GlobalDeclNode*>(statement));
    auto findDeclaration = [&declarations](const std::string& text) -> const GlobalDeclNode* {
        for (const GlobalDeclNode* declaration : declarations)
            if (declaration->names.count(text)) return declaration;
        return nullptr;
    };
    auto makeLocal = [](NameNode* node) {
        node->isGlobal = 0;
        node->setName(node->token.text);
    };

    const ScopeRecord& scope = scopes_.back();
    for (NameNode* node : scope.refs) {
        const std::string& text = node->token.text;
        if (scope.assigned.count(text)) {
            const GlobalDeclNode* declaration = findDeclaration(text);
            if (!declaration) {
                makeLocal(node);
            } else if (declaration->token.line > node->token.line) {
                report("the variable " + text + " is used before global declaration.", node->token);
                makeLocal(node);
            }
        }
        if (scope.params.count(text)) {
            if (findDeclaration(text))
                report("the variable " + text + " cannot be both global and parameter.", node->token);
            makeLocal(node);
        }
    }
}

} // namespace vorn
