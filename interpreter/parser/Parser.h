// The recursive-descent parser. It reads tokens from its lexer with one token
// of lookahead and builds the syntax tree into the ProgramContext's node pool,
// filling the context's function table and global names as it goes. Included
// files are parsed by nested parsers that share the context.
//
// Syntax errors are printed as they are found (to the error stream, or to
// standard output) and parsing carries on; the last error line is kept so
// that the caller can refuse to run the program. Nesting deeper than
// kMaxNesting levels (blocks, statements, expressions, literals, included
// files), or more than kMaxChainLinks links of operator, index and member
// chains around one point of an expression, is reported once as "nesting too
// deep"; the parser then skips the rest of the program quietly, so that no
// input can exhaust the stack, neither here nor when the program runs.
//
// The grammar is split by area: ParseProgram.cpp (files, includes, `main`),
// ParseDefinitions.cpp (functions, classes, global/local names),
// ParseStatements.cpp and ParseExpressions.cpp.
#pragma once

#include "lexer/Lexer.h"
#include "parser/ProgramContext.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vorn {

class OutputStream;

class Parser {
  public:
    static constexpr int kMaxNesting = 2000;
    // Each link of a chain such as a + 1 + 1 or s.lower().lower() nests the
    // tree one level deeper, and running it recurses once per level.
    static constexpr int kMaxChainLinks = 250000;

    Parser(Lexer lexer, ProgramContext& context); // reads the first token

    // Parses the whole program, including the files it includes, up to and
    // including `main`. Always returns a node, also after syntax errors.
    MainDefNode* parseProgram();
    // Parses the text as an included file is parsed: top-level items only,
    // no `main`; answers their initialisations.
    NodeList parseIncludedItems();

    // The same grammar one step at a time, for tools that parse again only
    // the item of a text that changed (the language server): one top-level
    // item (false where the items end: at a token that starts none, or after
    // an error that ends them), then what follows the items of a program.
    enum class FileRole { Main, Included };
    bool parseTopLevelItem(NodeList& globalInits, FileRole role);
    MainDefNode* parseMain(NodeList globalInits);
    // The token the parser looks at, and the names the items of this file
    // made private to it so far (1 function or class, 0 variable), which a
    // parser that starts in the middle of the text takes over.
    const Token& currentToken() const { return current_; }
    const std::unordered_map<std::string, int>& staticNames() const { return staticNames_; }
    void setStaticNames(std::unordered_map<std::string, int> names) { staticNames_ = std::move(names); }

    // The last error line reported; empty while the program is correct.
    const std::string& lastSyntaxError() const { return lastSyntaxError_; }
    void setErrorStream(OutputStream* stream) { errorStream_ = stream; } // null: standard output
    // Sends syntax errors and "Invalid character" (also those of included
    // files) to `sink` instead of printing them. The lexer handed to the
    // constructor needs its own setDiagnostics for its first token.
    void setDiagnostics(DiagnosticSink* sink) {
        diagnostics_ = sink;
        lexer_.setDiagnostics(sink);
    }
    void setIncludeDirectory(std::string directory) { includeDirectory_ = std::move(directory); }
    const std::string& includeDirectory() const { return includeDirectory_; }
    ProgramContext& context() { return context_; }

  private:
    // One per function or class definition being parsed: the names that were
    // taken as globals, the parameters and the assigned names, which decide at
    // the end of the definition which of those names stay global.
    struct ScopeRecord {
        std::vector<NameNode*> refs;
        std::unordered_set<std::string> params;
        std::unordered_set<std::string> assigned;
    };
    // Shared by a parser and the nested parsers of its included files.
    struct NestingState {
        int depth = 0;
        int chainLinks = 0; // of the chains being parsed, inside one another
        bool abandoned = false; // after "nesting too deep": skip the rest quietly
    };
    class NestingGuard;
    class ChainLinks;

    Parser(Lexer lexer, ProgramContext& context, NestingState& nesting);
    NestingState& nesting() { return sharedNesting_ ? *sharedNesting_ : ownNesting_; }

    // Tokens, errors and nodes (Parser.cpp).
    bool at(TokenKind kind) const { return current_.kind == kind; }
    void advance();
    void expect(TokenKind kind);
    void report(std::string_view message) { report(message, previous_); }
    void report(std::string_view message, const Token& token);
    void abandonParsing();
    // Out of line, so that the token copy lives in this frame and not in the
    // frames of the recursive grammar functions.
    template <class T> [[gnu::noinline]] T* make(NodeKind kind, const Token& token) {
        return context_.nodePool.make<T>(kind, token);
    }
    // A node on a token the grammar adds (the 1 of ++, the operator and = of
    // op=, the condition of an empty for), placed where `position` ends.
    template <class T>
    [[gnu::noinline]] T* makeAt(NodeKind kind, TokenKind tokenKind, const char* text, const Token& position) {
        Token token;
        token.kind = tokenKind;
        token.text = text;
        token.line = position.line;
        token.column = position.column;
        token.file = position.file;
        return context_.nodePool.make<T>(kind, std::move(token));
    }
    SyntaxNode* makeEmpty();
    static const Token& emptyToken();
    std::string qualifiedName(const std::string& name) const;

    // Program structure and includes (ParseProgram.cpp).
    void parseTopLevelItems(NodeList& globalInits, FileRole role);
    bool parseVariableInit(NodeList& globalInits, FileRole role, bool isStatic);
    bool parseTopLevelInclude(NodeList& globalInits);
    SyntaxNode* parseIncludeStatement();
    std::optional<std::string> parseIncludeDirective();
    std::string readIncludeText(std::string& path) const;
    void parseIncludedFile(std::string text, NodeList& globalInits, const std::string& includePath);

    // Definitions (ParseDefinitions.cpp).
    FunctionDefNode* parseFunctionDefinition(const std::string& className, bool isStatic);
    FunctionDefNode* parseClassDefinition(bool isStatic);
    FunctionDefNode* parseDefinition(NodeKind kind, const std::string& className, bool isStatic);
    void parseParameters(FunctionDefNode* definition);
    void resolveGlobalNames(const NodeList& body);

    // Statements (ParseStatements.cpp).
    SyntaxNode* parseStatement(const std::string& className);
    NodeList parseStatementList(const std::string& className);
    SyntaxNode* parseBlock();
    NodeList parseBody();
    SyntaxNode* parseIf();
    SyntaxNode* parseWhile();
    SyntaxNode* parseFor();
    void parseStatementsSeparatedByComma(NodeList& statements);
    SyntaxNode* parseReturn();
    SyntaxNode* parseGlobalDeclaration();

    // Expressions (ParseExpressions.cpp).
    SyntaxNode* parseExpression();
    SyntaxNode* parseCompound();
    SyntaxNode* parseBinary(int minimumLevel);
    SyntaxNode* parseUnary();
    SyntaxNode* parsePostfix();
    SyntaxNode* parseMember();
    SyntaxNode* parseFactor();
    SyntaxNode* parseNumber(bool negate);
    SyntaxNode* parseNamedCall();
    SyntaxNode* parseNameReference();
    SyntaxNode* parseBuiltinCall();
    void parseArguments(NodeList& args);
    SyntaxNode* parseLiteral(const Token& first);
    SyntaxNode* parseLiteralItem(const Token& first);
    void noteAssigned(const SyntaxNode* target);

    Lexer lexer_;
    ProgramContext& context_;
    Token current_;
    Token previous_;
    std::string lastSyntaxError_;
    OutputStream* errorStream_ = nullptr;
    DiagnosticSink* diagnostics_ = nullptr;
    std::string includeDirectory_;
    std::unordered_map<std::string, int> staticNames_; // 1 static function or class, 0 static variable
    std::vector<ScopeRecord> scopes_;
    NestingState ownNesting_;
    NestingState* sharedNesting_ = nullptr;
};

// Counts one level of nesting while it lives. Past the limit (or once parsing
// has been abandoned) the caller must return at once without descending.
class Parser::NestingGuard {
  public:
    explicit NestingGuard(Parser& parser) : nesting_(parser.nesting()) {
        if (++nesting_.depth > kMaxNesting && !nesting_.abandoned) parser.abandonParsing();
        tooDeep_ = nesting_.abandoned;
    }
    ~NestingGuard() { --nesting_.depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    bool tooDeep() const { return tooDeep_; }

  private:
    NestingState& nesting_;
    bool tooDeep_ = false;
};

// Counts the links of one chain while it is being parsed; the links of the
// chains it is part of count too.
class Parser::ChainLinks {
  public:
    explicit ChainLinks(Parser& parser) : parser_(parser) {}
    ~ChainLinks() { parser_.nesting().chainLinks -= count_; }
    ChainLinks(const ChainLinks&) = delete;
    ChainLinks& operator=(const ChainLinks&) = delete;

    // Counts one more link; false (and the caller must stop) past the limit
    // or once parsing has been abandoned.
    bool add() {
        NestingState& nesting = parser_.nesting();
        ++count_;
        if (++nesting.chainLinks > kMaxChainLinks && !nesting.abandoned) parser_.abandonParsing();
        return !nesting.abandoned;
    }

  private:
    Parser& parser_;
    int count_ = 0;
};

} // namespace vorn
