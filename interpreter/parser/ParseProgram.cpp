// Program files: top-level items, `#include` and the final `main`.
#include "parser/Parser.h"

#include "platform/FileSystem.h"
#include "platform/PathRules.h"

#include <memory>

namespace vorn {

// program -> item* 'main' '(' (name ','?)* ')' block END
MainDefNode* Parser::parseProgram() {
    NodeList globalInits;
    parseTopLevelItems(globalInits, FileRole::Main);
    return parseMain(std::move(globalInits));
}

MainDefNode* Parser::parseMain(NodeList globalInits) {
    auto* program = make<MainDefNode>(NodeKind::MainDef, emptyToken());
    expect(TokenKind::Main);
    expect(TokenKind::LParen);
    while (at(TokenKind::Identifier)) {
        program->params.push_back(current_.text);
        advance();
        if (at(TokenKind::Comma)) advance();
    }
    expect(TokenKind::RParen);
    program->body = make<FunctionBodyNode>(NodeKind::FunctionBody, emptyToken());
    program->body->child = parseBlock();
    if (!at(TokenKind::End)) report("error EOF");
    program->globalInits = std::move(globalInits);
    return program;
}

NodeList Parser::parseIncludedItems() {
    NodeList globalInits;
    parseTopLevelItems(globalInits, FileRole::Included);
    return globalInits;
}

// item -> (name '=' value ';' | function | class | include
//          | 'static' (function | class | name '=' value ';')) ';'?
// The items end at the first token that starts none of them (normally
// `main`), or after an error in an initialisation or an include.
void Parser::parseTopLevelItems(NodeList& globalInits, FileRole role) {
    while (parseTopLevelItem(globalInits, role)) {
    }
}

bool Parser::parseTopLevelItem(NodeList& globalInits, FileRole role) {
    bool itemParsed = true;
    switch (current_.kind) {
    case TokenKind::Identifier: itemParsed = parseVariableInit(globalInits, role, false); break;
    case TokenKind::Func: parseFunctionDefinition("", false); break;
    case TokenKind::Class: parseClassDefinition(false); break;
    case TokenKind::Hash: itemParsed = parseTopLevelInclude(globalInits); break;
    case TokenKind::Static:
        advance();
        if (at(TokenKind::Func))
            parseFunctionDefinition("", true);
        else if (at(TokenKind::Class))
            parseClassDefinition(true);
        else
            itemParsed = parseVariableInit(globalInits, role, true);
        break;
    default: return false;
    }
    if (!itemParsed) return false;
    if (at(TokenKind::Semicolon)) advance();
    return true;
}

// A top-level initialisation must assign to a plain name, which becomes a
// global variable (or, after `static`, a variable private to this file).
bool Parser::parseVariableInit(NodeList& globalInits, FileRole role, bool isStatic) {
    SyntaxNode* item = parseExpression();
    if (item->kind != NodeKind::Assign) {
        report(role == FileRole::Main ? "error defination" : "error assign");
        return false;
    }
    auto* assign = static_cast<AssignNode*>(item);
    if (assign->target->kind != NodeKind::Name) {
        report("error variable");
        return false;
    }
    auto* target = static_cast<NameNode*>(assign->target);
    target->isGlobal = 1;
    if (!isStatic) {
        context_.globalNameSet.insert(target->name);
    } else if (target->name.find('|') == std::string::npos) {
        staticNames_[target->name] = 0;
        target->setName(qualifiedName(target->name));
    }
    expect(TokenKind::Semicolon);
    globalInits.push_back(assign);
    return true;
}

// include -> '#' 'include' string. Answers the path as written, or nothing
// after "error include".
std::optional<std::string> Parser::parseIncludeDirective() {
    expect(TokenKind::Hash);
    if (!at(TokenKind::Identifier) || current_.text != "include") {
        report("error include");
        return std::nullopt;
    }
    advance();
    std::string path = current_.text;
    expect(TokenKind::StringLiteral);
    return path;
}

// Tries the path as written, then relative to this file's directory; `path`
// becomes the one tried last.
std::string Parser::readIncludeText(std::string& path) const {
    std::string text = readWholeFile(path);
    if (text.empty() && !includeDirectory_.empty()) {
        path = includeDirectory_ + path;
        text = readWholeFile(path);
    }
    return text;
}

// A file is parsed once per program: its key "#include <path>" is recorded in
// the global names before its text is parsed, so a file that includes itself,
// directly or through others, finds its key and is not entered again.
bool Parser::parseTopLevelInclude(NodeList& globalInits) {
    std::optional<std::string> path = parseIncludeDirective();
    if (!path) return false;
    std::string text = readIncludeText(*path);
    if (text.empty()) {
        report("error include file: " + *path);
        return false;
    }
    if (context_.globalNameSet.insert(includeKey(*path)).second)
        parseIncludedFile(std::move(text), globalInits, *path);
    return true;
}

// An include inside a block: the file's functions and classes are defined at
// parse time, its initialisations run where the statement stands.
SyntaxNode* Parser::parseIncludeStatement() {
    std::optional<std::string> path = parseIncludeDirective();
    NodeList inits;
    if (path) {
        std::string text = readIncludeText(*path);
        if (text.empty()) report("error include file: " + *path);
        if (context_.globalNameSet.insert(includeKey(*path)).second && !text.empty())
            parseIncludedFile(std::move(text), inits, *path);
    }
    auto* node = make<IncludedInitsNode>(NodeKind::IncludedInits, current_);
    node->statements = std::move(inits);
    return node;
}

// An included file holds top-level items only; whatever follows them (a
// `main`, say) is ignored. Its errors are printed to standard output and its
// last one is passed on, so that it keeps the program from running.
void Parser::parseIncludedFile(std::string text, NodeList& globalInits, const std::string& includePath) {
    NestingGuard guard(*this);
    if (guard.tooDeep()) return;
    // On the heap: include chains should not cost much stack per level.
    Lexer lexer(std::move(text), includePath);
    lexer.setDiagnostics(diagnostics_);
    auto included = std::unique_ptr<Parser>(new Parser(std::move(lexer), context_, nesting()));
    included->setDiagnostics(diagnostics_);
    included->includeDirectory_ = directoryOf(includePath);
    included->parseTopLevelItems(globalInits, FileRole::Included);
    if (!included->lastSyntaxError_.empty()) lastSyntaxError_ = included->lastSyntaxError_;
}

} // namespace vorn
