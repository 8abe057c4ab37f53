#include "Analysis.h"

#include "lexer/DiagnosticSink.h"
#include "lexer/Lexer.h"
#include "parser/ErrorLine.h"
#include "parser/Parser.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <set>

namespace vorn::lsp {
namespace {

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string joinParams(const std::vector<std::string>& params) {
    std::string joined;
    for (const std::string& param : params) {
        if (!joined.empty()) joined += ", ";
        joined += param;
    }
    return joined;
}

// The part of a function table key after "file|" or "Class.".
std::string plainName(const std::string& key) {
    size_t cut = key.find_last_of("|.");
    return cut == std::string::npos ? key : key.substr(cut + 1);
}

} // namespace

// Runs the parser with itself as the sink of its messages, then turns the
// syntax tree into the analysis's tables.
class AnalysisBuilder : public DiagnosticSink {
  public:
    explicit AnalysisBuilder(Analysis& analysis) : analysis_(analysis) {}

    void run(const std::string& path, std::string text);

    void invalidCharacter(const Token& at) override { invalidCharacters_.push_back(at); }
    void syntaxError(std::string_view message, const Token& token) override {
        errors_.push_back({std::string(message), token});
    }

  private:
    struct Error {
        std::string message;
        Token token;
    };

    const SourceFile* fileNamed(const std::string& name);
    const SourceFile& document() const { return *analysis_.files_.front(); }
    void addDiagnostics();
    void addIncludedFileDiagnostic(const std::string& message);
    void addDocumentDiagnostic(const std::string& message, const Token& token);
    void addNodes(const ProgramContext& context, const NodeList& globalInits);
    void addDefinition(const FunctionDefNode& node);
    void addGlobal(const NameNode& target);
    void addMain();
    void addReference(std::string key, const Token& token);
    void addReference(std::string key, const SourceFile& file, const SourceToken& token) {
        analysis_.references_.push_back({std::move(key), &file, token.start, token.end});
    }
    size_t extentEnd(const SourceFile& file, size_t from) const;

    Analysis& analysis_;
    std::vector<Error> errors_;
    std::vector<Token> invalidCharacters_;
    std::set<std::string> globalsDefined_;
};

void AnalysisBuilder::run(const std::string& path, std::string text) {
    analysis_.files_.push_back(std::make_unique<SourceFile>(path, text));
    const auto& tokens = document().tokens();
    bool hasMain = std::any_of(tokens.begin(), tokens.end(),
                               [](const SourceToken& token) { return token.kind == TokenKind::Main; });

    ProgramContext context;
    Lexer lexer(std::move(text), path);
    lexer.setDiagnostics(this);
    Parser parser(std::move(lexer), context);
    parser.setDiagnostics(this);
    parser.setIncludeDirectory(directoryOf(path));
    NodeList globalInits;
    if (hasMain) {
        MainDefNode* program = parser.parseProgram();
        globalInits = program->globalInits;
    } else {
        globalInits = parser.parseIncludedItems();
    }
    addDiagnostics();
    addNodes(context, globalInits);
    if (hasMain) addMain();
}

// The document, or an included file read again from disk under the name the
// parser read it by; null when it cannot be read.
const SourceFile* AnalysisBuilder::fileNamed(const std::string& name) {
    for (const auto& file : analysis_.files_)
        if (file->path() == name) return file.get();
    std::string text = readWholeFile(name);
    if (text.empty()) return nullptr;
    analysis_.files_.push_back(std::make_unique<SourceFile>(name, std::move(text)));
    return analysis_.files_.back().get();
}

void AnalysisBuilder::addDiagnostics() {
    for (const Token& at : invalidCharacters_) {
        if (at.fileName() != document().path()) {
            addIncludedFileDiagnostic("Invalid character (file: " + at.fileName() + ")");
            continue;
        }
        size_t offset = document().positions().offsetOfLexerPosition(at.line, at.column);
        analysis_.diagnostics_.push_back({offset, std::min(offset + 1, document().text().size()), "Invalid character"});
    }
    for (const Error& error : errors_) {
        if (!error.token.fileName().empty() && error.token.fileName() != document().path()) {
            std::string line = formatErrorLine(error.message, error.token, 1024);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            addIncludedFileDiagnostic(line);
        } else {
            addDocumentDiagnostic(error.message, error.token);
        }
    }
}

// An error inside an included file is shown on the document's first include
// directive: that is where the program stops being runnable.
void AnalysisBuilder::addIncludedFileDiagnostic(const std::string& message) {
    const auto& tokens = document().tokens();
    for (size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Hash && document().textOf(i + 1) == "include" &&
            tokens[i + 2].kind == TokenKind::StringLiteral) {
            analysis_.diagnostics_.push_back({tokens[i].start, tokens[i + 2].end, message});
            return;
        }
    }
    analysis_.diagnostics_.push_back({0, 0, message});
}

// The range of the token the error is reported against: from its first byte
// to its end. The empty token (no position) stands at the start of the text,
// the end of the text at the byte where the lexer stopped.
void AnalysisBuilder::addDocumentDiagnostic(const std::string& message, const Token& token) {
    const SourceFile& file = document();
    if (token.fileName().empty() || token.line <= 0) {
        analysis_.diagnostics_.push_back({0, 0, message});
        return;
    }
    if (token.kind == TokenKind::End) {
        size_t at = file.endOfTokens();
        analysis_.diagnostics_.push_back({at, std::min(at + 1, file.text().size()), message});
        return;
    }
    long index = file.indexOf(token);
    if (index >= 0) {
        const SourceToken& found = file.tokens()[size_t(index)];
        analysis_.diagnostics_.push_back({found.start, found.end, message});
        return;
    }
    // A token the grammar made up: it stands where the token it copies ends.
    size_t end = file.positions().offsetOfLexerPosition(token.line, token.column);
    analysis_.diagnostics_.push_back({end, end, message});
}

void AnalysisBuilder::addNodes(const ProgramContext& context, const NodeList& globalInits) {
    std::vector<const AssignNode*> inits;
    for (const SyntaxNode* node : globalInits)
        if (node && node->kind == NodeKind::Assign) inits.push_back(static_cast<const AssignNode*>(node));
    const std::string* lastFile = nullptr;
    for (const SyntaxNode* node : context.nodePool.nodes()) {
        if (node->token.file.get() != lastFile && !node->token.fileName().empty()) {
            lastFile = node->token.file.get();
            fileNamed(*lastFile);
        }
        switch (node->kind) {
        case NodeKind::FunctionDef:
        case NodeKind::ClassDef: addDefinition(*static_cast<const FunctionDefNode*>(node)); break;
        case NodeKind::IncludedInits:
            for (const SyntaxNode* statement : static_cast<const IncludedInitsNode*>(node)->statements)
                if (statement->kind == NodeKind::Assign) inits.push_back(static_cast<const AssignNode*>(statement));
            break;
        case NodeKind::Name: {
            const auto* name = static_cast<const NameNode*>(node);
            if (name->isGlobal)
                addReference(name->name, name->token);
            else if (name->isCall && context.functionTable.count(name->name))
                addReference(name->name, name->token); // a call of a function defined further down
            break;
        }
        case NodeKind::Call: {
            // The call's token is the one after the function's name.
            const auto* call = static_cast<const CallNode*>(node);
            const SourceFile* file = call->target ? fileNamed(call->token.fileName()) : nullptr;
            long index = file ? file->indexOf(call->token) : -1;
            if (index >= 1 && file->tokens()[size_t(index) - 1].kind == TokenKind::Identifier)
                addReference(call->target->name, *file, file->tokens()[size_t(index) - 1]);
            break;
        }
        case NodeKind::Member: addReference("." + node->token.text, node->token); break;
        default: break;
        }
    }
    // Program order: the main text's and its includes' initialisations come
    // first, those of includes inside blocks after them.
    for (const AssignNode* init : inits)
        if (init->target && init->target->kind == NodeKind::Name) addGlobal(*static_cast<const NameNode*>(init->target));
}

void AnalysisBuilder::addReference(std::string key, const Token& token) {
    const SourceFile* file = fileNamed(token.fileName());
    long index = file ? file->indexOf(token) : -1;
    if (index >= 0) addReference(std::move(key), *file, file->tokens()[size_t(index)]);
}

// A definition's node stands on the token after its "(": the name is two
// tokens before, the keyword ("func" or "class", perhaps after "static")
// before the name.
void AnalysisBuilder::addDefinition(const FunctionDefNode& node) {
    const SourceFile* file = fileNamed(node.token.fileName());
    long index = file ? file->indexOf(node.token) : -1;
    if (index < 2) return;
    const auto& tokens = file->tokens();
    const SourceToken& name = tokens[size_t(index) - 2];
    if (name.kind != TokenKind::Identifier || tokens[size_t(index) - 1].kind != TokenKind::LParen) return;
    size_t keyword = size_t(index) - 2 > 0 ? size_t(index) - 3 : size_t(index) - 2;
    if (keyword > 0 && tokens[keyword - 1].kind == TokenKind::Static) --keyword;

    bool isClass = node.kind == NodeKind::ClassDef;
    bool isMethod = !isClass && node.name.find('.') != std::string::npos;
    Definition definition;
    definition.kind = isClass ? SymbolKind::Class : isMethod ? SymbolKind::Method : SymbolKind::Function;
    definition.key = node.name;
    definition.name = file->textOf(name);
    definition.file = file;
    definition.nameStart = name.start;
    definition.nameEnd = name.end;
    definition.extentStart = tokens[keyword].start;
    definition.extentEnd = extentEnd(*file, size_t(index));
    definition.params = node.params;
    if (isMethod && !definition.params.empty()) definition.params.erase(definition.params.begin());
    definition.detail = std::string(isClass ? "class " : "func ") + definition.name + "(" + joinParams(definition.params) + ")";
    if (node.name.find('|') != std::string::npos) definition.detail = "static " + definition.detail;
    analysis_.references_.push_back({isMethod ? "." + definition.name : node.name, file, name.start, name.end});
    analysis_.definitions_.push_back(std::move(definition));
}

// The first initialisation of a global or static variable defines it.
void AnalysisBuilder::addGlobal(const NameNode& target) {
    if (!globalsDefined_.insert(target.name).second) return;
    const SourceFile* file = fileNamed(target.token.fileName());
    long index = file ? file->indexOf(target.token) : -1;
    if (index < 0) return;
    const SourceToken& name = file->tokens()[size_t(index)];
    bool isStatic = target.name.find('|') != std::string::npos;
    Definition definition{isStatic ? SymbolKind::Static : SymbolKind::Global,
                          target.name,
                          plainName(target.name),
                          std::string(isStatic ? "static " : "global ") + plainName(target.name),
                          file,
                          name.start,
                          name.end,
                          name.start,
                          name.end,
                          {}};
    analysis_.definitions_.push_back(std::move(definition));
}

void AnalysisBuilder::addMain() {
    const auto& tokens = document().tokens();
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Main) continue;
        Definition definition{SymbolKind::Main, "main", "main", "main()", &document(), tokens[i].start,
                              tokens[i].end, tokens[i].start, extentEnd(document(), i), {}};
        analysis_.definitions_.push_back(std::move(definition));
        return;
    }
}

// The end of the braced body that follows token `from`, or of the text.
size_t AnalysisBuilder::extentEnd(const SourceFile& file, size_t from) const {
    const auto& tokens = file.tokens();
    size_t i = from;
    while (i < tokens.size() && tokens[i].kind != TokenKind::LBrace)
        ++i;
    int depth = 0;
    for (; i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::LBrace) ++depth;
        if (tokens[i].kind == TokenKind::RBrace && --depth == 0) return tokens[i].end;
    }
    return file.text().size();
}

Analysis::Analysis(const std::string& path, std::string text) {
    AnalysisBuilder(*this).run(path, std::move(text));
}

std::vector<const SourceFile*> Analysis::files() const {
    std::vector<const SourceFile*> list;
    for (const auto& file : files_)
        list.push_back(file.get());
    return list;
}

std::string Analysis::keyAt(size_t offset) const {
    const SourceFile& file = document();
    long index = file.indexAt(offset);
    if (index < 0) return {};
    const SourceToken& token = file.tokens()[size_t(index)];
    for (const Reference& reference : references_)
        if (reference.file == &file && reference.start == token.start) return reference.key;
    return {};
}

std::vector<const Definition*> Analysis::definitionsOf(const std::string& key) const {
    std::vector<const Definition*> found;
    bool method = !key.empty() && key[0] == '.';
    for (const Definition& definition : definitions_) {
        if (method ? definition.kind == SymbolKind::Method && definition.name == key.substr(1)
                   : definition.key == key)
            found.push_back(&definition);
    }
    return found;
}

} // namespace vorn::lsp
