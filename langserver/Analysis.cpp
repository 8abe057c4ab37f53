/*
 * Builds the language server's picture of one document and the files it includes: which functions,
 * classes, methods, globals, statics, parameters and locals are defined where, and which tokens
 * refer to them. The builder parses the text with its own sink, which drops syntax messages, and
 * then walks every node in the parser's pool. Files are loaded lazily through fileNamed as nodes
 * from them appear, and each node is placed back on its token with indexOf. Each reference holds
 * an interned key. Keys of locals begin with "%" and keys of method uses begin with ".";
 * definitionsOf relies on those prefixes to choose the table it searches. Locals are resolved only
 * after the walk, so they can be checked against the scopes it collected.
 */
#include "Analysis.h"

#include "lexer/DiagnosticSink.h"
#include "lexer/Lexer.h"
#include "parser/Parser.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

namespace vorn::lsp {
namespace {

// The trailing slash is kept so the result can be put straight before an included name: "src/a.vn"
// gives "src/", and a path without '/' gives "".
std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Produces the parameter list of a signature, e.g. {"a", "b"} becomes "a, b"; an empty list gives
// "".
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
    // find_last_of cuts after whichever separator comes last: "Point.move" gives "move"; a key
    // with neither separator is returned whole.
    size_t cut = key.find_last_of("|.");
    return cut == std::string::npos ? key : key.substr(cut + 1);
}

} // namespace

// Runs the parser with itself as the sink of its messages (which SyntaxCheck
// reports), then turns the syntax tree into the analysis's tables.
class AnalysisBuilder : public DiagnosticSink {
  public:
    explicit AnalysisBuilder(Analysis& analysis) : analysis_(analysis) {}

    // Pushes the document as the first file, so document() refers to it from then on.
    void run(const std::string& path, std::string text);

    // Lexer and parser messages are dropped; the tables are built from whatever tree the parser
    // recovered.
    void invalidCharacter(const Token&) override {}
    void syntaxError(std::string_view, const Token&) override {}

  private:
    const SourceFile* fileNamed(const std::string& name);
    const SourceFile& document() const { return *analysis_.files_.front(); }
    void addNodes(const ProgramContext& context, const NodeList& globalInits);
    void addDefinition(const FunctionDefNode& node);
    void addGlobal(const NameNode& target);
    void addMain();
    void addReference(std::string key, const Token& token);
    void addReference(std::string key, const SourceFile& file, const SourceToken& token) {
        analysis_.references_.push_back({intern(std::move(key)), &file, token.start, token.end});
    }
    size_t extentEnd(const SourceFile& file, size_t from) const;
    void addLocalUse(const NameNode& node);
    void addLocals();
    std::vector<std::pair<std::string, SourceToken>> parameterTokens(const Definition& definition) const;

    // A use of a local name: the index of its definition in the analysis's
    // definitions (kMainScope for main), its name and its token.
    static constexpr size_t kMainScope = size_t(-1);
    // One use of a local name, with the file it appears in and the byte range of its token;
    // resolved into a key later by addLocals.
    struct LocalUse {
        size_t scope;
        std::string name;
        const SourceFile* file;
        size_t start;
        size_t end;
    };

    // Equal keys share one id, and each new key gets the next index of the analysis's keys, so an
    // id always indexes that table.
    uint32_t intern(std::string key) {
        auto found = keyIds_.find(key);
        if (found != keyIds_.end()) return found->second;
        uint32_t id = uint32_t(analysis_.keys_.size());
        analysis_.keys_.push_back(std::move(key));
        keyIds_.emplace(analysis_.keys_.back(), id);
        return id;
    }

    Analysis& analysis_;
    std::unordered_map<std::string_view, uint32_t> keyIds_; // views of the analysis's keys
    std::vector<LocalUse> localUses_;
    std::set<std::string> globalsDefined_;
};

void AnalysisBuilder::run(const std::string& path, std::string text) {
    // The file is made from a copy of the text before the lexer takes the original by move.
    analysis_.files_.push_back(std::make_unique<SourceFile>(path, text));
    const auto& tokens = document().tokens();
    // A document without a `main` token is parsed as a file of included items instead of a whole
    // program.
    bool hasMain = std::any_of(tokens.begin(), tokens.end(),
                               [](const SourceToken& token) { return token.kind == TokenKind::Main; });

    ProgramContext context;
    Lexer lexer(std::move(text), path);
    lexer.setDiagnostics(this);
    Parser parser(std::move(lexer), context);
    parser.setDiagnostics(this);
    // Include names are resolved against the document's own directory.
    parser.setIncludeDirectory(directoryOf(path));
    NodeList globalInits;
    if (hasMain) {
        MainDefNode* program = parser.parseProgram();
        globalInits = program->globalInits;
    } else {
        globalInits = parser.parseIncludedItems();
    }
    // Order matters: addNodes records definitions and local uses, main's definition is added after
    // that, and addLocals needs both to be complete.
    addNodes(context, globalInits);
    if (hasMain) addMain();
    addLocals();
}

// The document, or an included file read again from disk under the name the
// parser read it by; null when it cannot be read.
const SourceFile* AnalysisBuilder::fileNamed(const std::string& name) {
    // The file is looked up by path among those already loaded. A file read as empty counts as
    // unreadable and is read again on each later request.
    for (const auto& file : analysis_.files_)
        if (file->path() == name) return file.get();
    std::string text = readWholeFile(name);
    if (text.empty()) return nullptr;
    analysis_.files_.push_back(std::make_unique<SourceFile>(name, std::move(text)));
    return analysis_.files_.back().get();
}

void AnalysisBuilder::addNodes(const ProgramContext& context, const NodeList& globalInits) {
    // Top-level assignments come from two places: the program's own global initialisations and the
    // statements of each IncludedInits node.
    std::vector<const AssignNode*> inits;
    for (const SyntaxNode* node : globalInits)
        if (node && node->kind == NodeKind::Assign) inits.push_back(static_cast<const AssignNode*>(node));
    const std::string* lastFile = nullptr;
    for (const SyntaxNode* node : context.nodePool.nodes()) {
        // The pointer to the shared file name is compared, so fileNamed runs once per run of nodes
        // from the same file; included files load in the order their nodes appear.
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
            // Global names are always referenced. A call is referenced only when the function
            // table knows the name; other calls are dropped. Every name that is not a call becomes
            // a local use.
            if (name->isGlobal)
                addReference(name->name, name->token);
            else if (name->isCall && context.functionTable.count(name->name))
                addReference(name->name, name->token); // a call of a function defined further down
            else if (!name->isCall)
                addLocalUse(*name);
            break;
        }
        case NodeKind::Call: {
            // The call's token is the one after the function's name.
            const auto* call = static_cast<const CallNode*>(node);
            const SourceFile* file = call->target ? fileNamed(call->token.fileName()) : nullptr;
            long index = file ? file->indexOf(call->token) : -1;
            // For `f(x)` the call stands on "(", so the token before it, "f", is the one that gets
            // the reference.
            if (index >= 1 && file->tokens()[size_t(index) - 1].kind == TokenKind::Identifier)
                addReference(call->target->name, *file, file->tokens()[size_t(index) - 1]);
            break;
        }
        // A member access is keyed ".name", the same key addDefinition gives a method's name. A
        // use therefore matches the method of that name in any class.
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
    // A token that cannot be found in its file, because indexOf gives -1 or the file is
    // unreadable, gets no reference.
    if (index >= 0) addReference(std::move(key), *file, file->tokens()[size_t(index)]);
}

// A definition's node stands on the token after its "(": the name is two
// tokens before, the keyword ("func" or "class", perhaps after "static")
// before the name.
void AnalysisBuilder::addDefinition(const FunctionDefNode& node) {
    const SourceFile* file = fileNamed(node.token.fileName());
    long index = file ? file->indexOf(node.token) : -1;
    // Fewer than two tokens before the node leave no room for a name and "(".
    if (index < 2) return;
    const auto& tokens = file->tokens();
    const SourceToken& name = tokens[size_t(index) - 2];
    if (name.kind != TokenKind::Identifier || tokens[size_t(index) - 1].kind != TokenKind::LParen) return;
    // Example: in `static func f ( x`, the node stands on x at index 4 and the name at 2. The
    // keyword is at 1, and the Static token at 0 becomes the extent's start. A name at index 0
    // serves as its own start.
    size_t keyword = size_t(index) - 2 > 0 ? size_t(index) - 3 : size_t(index) - 2;
    if (keyword > 0 && tokens[keyword - 1].kind == TokenKind::Static) --keyword;

    bool isClass = node.kind == NodeKind::ClassDef;
    // A method's node name holds a dot, as in "Point.move". Its first parameter is left out of the
    // listed parameters and of the detail.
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
    // A node name containing '|' gets "static " put before its detail, e.g. "static func
    // helper(a)".
    if (node.name.find('|') != std::string::npos) definition.detail = "static " + definition.detail;
    analysis_.references_.push_back({intern(isMethod ? "." + definition.name : node.name), file, name.start, name.end});
    analysis_.definitions_.push_back(std::move(definition));
}

// The first initialisation of a global or static variable defines it.
void AnalysisBuilder::addGlobal(const NameNode& target) {
    // Only the first initialisation of a name, in the order addNodes gathered them, makes a
    // definition; later ones are ignored here.
    if (!globalsDefined_.insert(target.name).second) return;
    const SourceFile* file = fileNamed(target.token.fileName());
    long index = file ? file->indexOf(target.token) : -1;
    if (index < 0) return;
    const SourceToken& name = file->tokens()[size_t(index)];
    bool isStatic = target.name.find('|') != std::string::npos;
    // The extent of a global is just its name token: there is no body to span.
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

// Only the first Main token counts; main's extent ends at the brace that closes the body after it.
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

// Local names are known by the innermost definition around them. Definitions
// are listed in the order of their text, each method after its class, and do
// not overlap but for methods inside classes; a name after every definition
// of the document (and after `main`) is one of main's.
void AnalysisBuilder::addLocalUse(const NameNode& node) {
    const SourceFile* file = fileNamed(node.token.fileName());
    long index = file ? file->indexOf(node.token) : -1;
    if (index < 0 || file->tokens()[size_t(index)].kind != TokenKind::Identifier) return;
    const SourceToken& token = file->tokens()[size_t(index)];
    const auto& definitions = analysis_.definitions_;
    size_t scope = kMainScope;
    // The search walks backward from the newest definition. The first one that encloses the token
    // is the innermost. A non-method that ends before the token ends the search, because earlier
    // ones end earlier still. A method is passed over, since its class may still enclose the
    // token.
    for (size_t i = definitions.size(); i-- > 0;) {
        const Definition& definition = definitions[i];
        if (definition.file != file) continue;
        if (definition.extentStart <= token.start && token.start < definition.extentEnd) {
            scope = i;
            break;
        }
        if (definition.extentEnd <= token.start && definition.kind != SymbolKind::Method) break;
    }
    // Top-level code of an included file belongs to no scope here and is not tracked.
    if (scope == kMainScope && file != &document()) return; // an included file's top-level code
    localUses_.push_back({scope, node.token.text, file, token.start, token.end});
}

// The parameter names of a definition with their tokens: the names between
// its parentheses, in order (a default value is stepped over).
std::vector<std::pair<std::string, SourceToken>> AnalysisBuilder::parameterTokens(const Definition& definition) const {
    std::vector<std::pair<std::string, SourceToken>> found;
    const SourceFile& file = *definition.file;
    const auto& tokens = file.tokens();
    long at = file.indexAt(definition.nameStart);
    if (at < 0) return found;
    // indexAt on nameStart finds the name token, and the parameters start two tokens after it.
    size_t i = size_t(at) + 2; // after the name and "("
    int depth = 1;
    size_t next = 0;
    // Only identifiers directly inside the parentheses count, matched in the order of the declared
    // names. In `func f(a = b, b)` the first b follows "=", so it is passed over as a default
    // value.
    for (; i < tokens.size() && depth > 0 && next < definition.params.size(); ++i) {
        TokenKind kind = tokens[i].kind;
        if (kind == TokenKind::LParen || kind == TokenKind::LBracket || kind == TokenKind::LBrace) ++depth;
        if (kind == TokenKind::RParen || kind == TokenKind::RBracket || kind == TokenKind::RBrace) --depth;
        if (depth == 1 && kind == TokenKind::Identifier && file.textOf(i) == definition.params[next] &&
            tokens[i - 1].kind != TokenKind::Assign)
            found.push_back({definition.params[next++], tokens[i]});
    }
    return found;
}

void AnalysisBuilder::addLocals() {
    const auto& definitions = analysis_.definitions_;
    // A name a method does not take as a parameter is its class's when the
    // class body has it: the object's variable.
    std::set<std::pair<size_t, std::string>> classNames;
    std::map<size_t, std::vector<std::pair<std::string, SourceToken>>> parameters;
    auto parametersOf = [&](size_t scope) -> const std::vector<std::pair<std::string, SourceToken>>& {
        auto found = parameters.find(scope);
        if (found == parameters.end())
            found = parameters.emplace(scope, scope == kMainScope ? decltype(parameters)::mapped_type{}
                                                                  : parameterTokens(definitions[scope])).first;
        return found->second;
    };
    auto isParameter = [&](size_t scope, const std::string& name) {
        for (const auto& parameter : parametersOf(scope))
            if (parameter.first == name) return true;
        return false;
    };
    std::map<std::string, size_t> classIndex;
    for (size_t i = 0; i < definitions.size(); ++i) {
        if (definitions[i].kind != SymbolKind::Class) continue;
        classIndex[definitions[i].key] = i;
        for (const auto& parameter : parametersOf(i))
            classNames.insert({i, parameter.first});
    }
    for (const LocalUse& use : localUses_)
        if (use.scope != kMainScope && definitions[use.scope].kind == SymbolKind::Class)
            classNames.insert({use.scope, use.name});

    std::map<std::string, size_t> defined; // key -> index in locals
    // Example: the key "%main.vn%Point.move%x" names a local x of Point.move, and
    // "%main.vn%main%x" names one of main's locals.
    auto keyOf = [&](const SourceFile& file, size_t scope, const std::string& name) {
        return "%" + file.path() + "%" + (scope == kMainScope ? std::string("main") : definitions[scope].key) + "%" + name;
    };
    // There is one entry per key. A later use with an earlier start moves the definition onto that
    // use, because uses arrive in node order, not text order. A parameter never moves.
    auto define = [&](SymbolKind kind, const std::string& key, const std::string& name, const SourceFile& file,
                      size_t start, size_t end) {
        auto found = defined.find(key);
        if (found != defined.end()) {
            Definition& known = analysis_.locals_[found->second];
            if (known.kind == SymbolKind::Parameter || known.nameStart <= start) return;
            known.nameStart = known.extentStart = start;
            known.nameEnd = known.extentEnd = end;
            return;
        }
        defined[key] = analysis_.locals_.size();
        std::string detail = (kind == SymbolKind::Parameter ? "parameter " : "local ") + name;
        analysis_.locals_.push_back({kind, key, name, detail, &file, start, end, start, end, {}});
    };
    for (size_t scope = 0; scope < definitions.size(); ++scope) {
        for (const auto& [name, token] : parametersOf(scope)) {
            std::string key = keyOf(*definitions[scope].file, scope, name);
            define(SymbolKind::Parameter, key, name, *definitions[scope].file, token.start, token.end);
            analysis_.references_.push_back({intern(key), definitions[scope].file, token.start, token.end});
        }
    }
    // Main's names are those after its keyword; others outside every
    // definition belong to the top-level initialisations.
    size_t mainStart = document().text().size() + 1;
    for (const Definition& definition : definitions)
        if (definition.kind == SymbolKind::Main) mainStart = definition.extentStart;
    for (const LocalUse& use : localUses_) {
        size_t scope = use.scope;
        if (scope == kMainScope && use.start < mainStart) continue;
        // A name that a method does not take as a parameter goes to the owning class when the
        // class has that name. "Point.move" looks up "Point", so uses in the method and in the
        // class body share one key.
        if (scope != kMainScope && definitions[scope].kind == SymbolKind::Method && !isParameter(scope, use.name)) {
            const std::string& key = definitions[scope].key;
            auto owner = classIndex.find(key.substr(0, key.rfind('.')));
            if (owner != classIndex.end() && classNames.count({owner->second, use.name})) scope = owner->second;
        }
        std::string key = keyOf(*use.file, scope, use.name);
        define(SymbolKind::Local, key, use.name, *use.file, use.start, use.end);
        analysis_.references_.push_back({intern(key), use.file, use.start, use.end});
    }
}

// The end of the braced body that follows token `from`, or of the text.
size_t AnalysisBuilder::extentEnd(const SourceFile& file, size_t from) const {
    const auto& tokens = file.tokens();
    size_t i = from;
    // The body is the first "{" at or after `from`. With no "{" at all, or with braces that never
    // close, the extent runs to the end of the text.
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

// Only the document's own tokens are searched. The offset is mapped to its token, and the first
// reference starting there supplies the key; otherwise the result is an empty string.
std::string Analysis::keyAt(size_t offset) const {
    const SourceFile& file = document();
    long index = file.indexAt(offset);
    if (index < 0) return {};
    const SourceToken& token = file.tokens()[size_t(index)];
    for (const Reference& reference : references_)
        if (reference.file == &file && reference.start == token.start) return keyOf(reference);
    return {};
}

std::vector<const Definition*> Analysis::definitionsOf(const std::string& key) const {
    std::vector<const Definition*> found;
    // A "%" key is looked up among locals only. A "." key matches methods by plain name, so
    // ".move" finds the move of every class; any other key must equal a definition's key.
    if (!key.empty() && key[0] == '%') {
        for (const Definition& definition : locals_)
            if (definition.key == key) found.push_back(&definition);
        return found;
    }
    bool method = !key.empty() && key[0] == '.';
    for (const Definition& definition : definitions_) {
        if (method ? definition.kind == SymbolKind::Method && definition.name == key.substr(1)
                   : definition.key == key)
            found.push_back(&definition);
    }
    return found;
}

} // namespace vorn::lsp
