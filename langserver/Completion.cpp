// Completion: library names inside the first string of _fun, methods after a
// dot, and otherwise keywords, built-ins, the program's functions, classes and
// globals, and the names used in the enclosing function.
#include "Features.h"

#include <set>

namespace vorn::lsp {
namespace {

// The protocol's CompletionItemKind values used here.
constexpr int kMethod = 2;
constexpr int kFunction = 3;
constexpr int kVariable = 6;
constexpr int kClass = 7;
constexpr int kKeyword = 14;

const char* const kKeywords[] = {"main", "if", "else", "while", "for", "break", "return", "continue",
                                 "null", "true", "false", "func", "class", "static", "global"};

// Collects completion items with one item per label. The first add of a label wins and later ones
// are dropped, so the order of calls in completionsAt sets precedence.
class Candidates {
  public:
    void add(std::string label, int kind, std::string detail, std::string documentation = {}) {
        if (!labels_.insert(label).second) return;
        list_.push_back({std::move(label), kind, std::move(detail), std::move(documentation)});
    }
    void add(const ApiEntry& entry, int kind) { add(entry.name, kind, entry.signature, entry.description); }
    // Moves the list out, so each Candidates is meant to be taken once.
    std::vector<CompletionCandidate> take() { return std::move(list_); }

  private:
    std::set<std::string> labels_;
    std::vector<CompletionCandidate> list_;
};

// Compound assignments count too; addLocals uses this to label a name "local".
bool isAssignment(TokenKind kind) {
    return kind == TokenKind::Assign || kind == TokenKind::PlusAssign || kind == TokenKind::MinusAssign ||
           kind == TokenKind::StarAssign || kind == TokenKind::SlashAssign || kind == TokenKind::PercentAssign;
}

// What a receiver holds, as far as the text shows: a string literal, or a
// name last assigned a literal before the dot.
ApiGroup receiverGroup(const SourceFile& file, size_t dot, bool& known) {
    const auto& tokens = file.tokens();
    known = true;
    // A literal right before the dot, as in "ab".len, is always a string.
    if (dot > 0 && tokens[dot - 1].kind == TokenKind::StringLiteral) return ApiGroup::StringMethod;
    if (dot > 0 && tokens[dot - 1].kind == TokenKind::Identifier) {
        std::string_view name = file.textOf(dot - 1);
        // Walks backward from the receiver to the nearest plain `name = ...` that ends before the
        // dot and is not a field (`x.name =`). Its first right-hand token decides the group; any
        // other right side ends the search as unknown. For example, after `a = [1]` and then `a =
        // f()`, `a.` is unknown.
        for (size_t i = dot - 1; i-- > 0;) {
            if (tokens[i].kind != TokenKind::Identifier || file.textOf(i) != name) continue;
            if (i + 2 >= dot || tokens[i + 1].kind != TokenKind::Assign) continue;
            if (i > 0 && tokens[i - 1].kind == TokenKind::Dot) continue;
            switch (tokens[i + 2].kind) {
            case TokenKind::LBracket: return ApiGroup::ArrayMethod;
            case TokenKind::LBrace: return ApiGroup::DictMethod;
            case TokenKind::StringLiteral: return ApiGroup::StringMethod;
            default: break;
            }
            break; // assigned something else: unknown
        }
    }
    // Builtin is only a placeholder here, because callers check `known` first.
    known = false;
    return ApiGroup::Builtin;
}

// A known receiver gets only its group's table methods. Otherwise the program's methods are added
// first, so they keep their label over a table method of the same name, and then every method
// group follows. Object methods are offered only in this unknown case, since receiverGroup never
// returns that group.
void addMethods(const Analysis& analysis, size_t dot, Candidates& out) {
    const ApiTable& table = ApiTable::instance();
    bool known = false;
    ApiGroup group = receiverGroup(analysis.document(), dot, known);
    if (known) {
        for (const ApiEntry* entry : table.inGroup(group))
            out.add(*entry, kMethod);
        return;
    }
    for (const Definition& definition : analysis.definitions())
        if (definition.kind == SymbolKind::Method) out.add(definition.name, kMethod, definition.detail);
    for (ApiGroup any : {ApiGroup::StringMethod, ApiGroup::ArrayMethod, ApiGroup::DictMethod, ApiGroup::ObjectMethod})
        for (const ApiEntry* entry : table.inGroup(any))
            out.add(*entry, kMethod);
}

// The names of the innermost function, method, class or main around
// `offset`: its parameters and every name used in it.
void addLocals(const Analysis& analysis, size_t offset, size_t typing, Candidates& out) {
    // Picks the document definition (not global or static) whose extent holds offset, with both
    // ends inclusive. The latest start wins, so a method beats its class; on equal starts the
    // later definition wins.
    const Definition* innermost = nullptr;
    for (const Definition& definition : analysis.definitions()) {
        if (definition.file != &analysis.document() || definition.kind == SymbolKind::Global ||
            definition.kind == SymbolKind::Static)
            continue;
        if (definition.extentStart <= offset && offset <= definition.extentEnd &&
            (!innermost || definition.extentStart >= innermost->extentStart))
            innermost = &definition;
    }
    // An offset outside every such extent, such as top-level text between functions, offers no
    // local names.
    if (!innermost) return;
    for (const std::string& param : innermost->params)
        out.add(param, kVariable, "parameter");
    const auto& tokens = analysis.document().tokens();
    // Scans the document's tokens inside the extent. It skips the token being typed, so the
    // partial word is not offered back, and identifiers after a dot, which are members.
    for (size_t i = 0; i < tokens.size(); ++i) {
        const SourceToken& token = tokens[i];
        if (token.start < innermost->extentStart || token.end > innermost->extentEnd) continue;
        if (token.kind != TokenKind::Identifier || i == typing) continue;
        if (i > 0 && tokens[i - 1].kind == TokenKind::Dot) continue;
        // Parameters were added first, so they keep "parameter". For other names the first use
        // sets the detail: `x = 1` makes x "local", while a first use in `print(x)` makes it
        // "name".
        bool assigned = i + 1 < tokens.size() && isAssignment(tokens[i + 1].kind);
        out.add(std::string(analysis.document().textOf(token)), kVariable, assigned ? "local" : "name");
    }
}

void addProgramNames(const Analysis& analysis, Candidates& out) {
    for (const Definition& definition : analysis.definitions()) {
        // Keys holding '|' are file-scoped ("file|f"), so those from included files are left out
        // and the document's own are kept.
        bool ownStatic = definition.key.find('|') == std::string::npos || definition.file == &analysis.document();
        switch (definition.kind) {
        case SymbolKind::Function:
            if (ownStatic) out.add(definition.name, kFunction, definition.detail);
            break;
        case SymbolKind::Class:
            if (ownStatic) out.add(definition.name, kClass, definition.detail);
            break;
        case SymbolKind::Global:
        case SymbolKind::Static:
            if (ownStatic) out.add(definition.name, kVariable, definition.detail);
            break;
        case SymbolKind::Method:
        case SymbolKind::Main:
        case SymbolKind::Parameter:
        // Methods are offered only after a dot, and locals come from addLocals.
        case SymbolKind::Local: break;
        }
    }
}

} // namespace

std::vector<CompletionCandidate> completionsAt(const Analysis& analysis, size_t offset) {
    const SourceFile& document = analysis.document();
    const auto& tokens = document.tokens();
    const ApiTable& table = ApiTable::instance();
    Candidates out;
    // With no token at offset, at is negative and every general candidate is still offered; typing
    // defaults to tokens.size(), which matches no token.
    long at = document.indexAt(offset);
    size_t typing = tokens.size();
    if (at >= 0) {
        size_t index = size_t(at);
        const SourceToken& token = tokens[index];
        // A lone `"` (length 1) counts as unclosed.
        bool closed = token.end - token.start >= 2 && document.text()[token.end - 1] == '"';
        // The cursor is inside the string: past its opening quote and before its end, or anywhere
        // up to the end of an unclosed one. Right after a closing quote, the case falls through to
        // general names.
        if (token.kind == TokenKind::StringLiteral && offset > token.start && (offset < token.end || !closed)) {
            if (isLibraryName(document, index))
                for (const ApiEntry* entry : table.inGroup(ApiGroup::Library))
                    out.add(*entry, kFunction);
            return out.take(); // nothing else inside a string
        }
        // The cursor is right after the dot.
        if (token.kind == TokenKind::Dot && offset == token.end) {
            addMethods(analysis, index, out);
            return out.take();
        }
        // The cursor is on a partial member name, so the dot is the token before it.
        if (token.kind == TokenKind::Identifier && index > 0 && tokens[index - 1].kind == TokenKind::Dot) {
            addMethods(analysis, index - 1, out);
            return out.take();
        }
        if (token.kind == TokenKind::Identifier || token.kind == TokenKind::BuiltinName) typing = index;
    }
    // Keywords go first, then builtins, locals and program names; on a shared label the earlier
    // group's item is the one kept.
    for (const char* keyword : kKeywords)
        out.add(keyword, kKeyword, "keyword");
    for (const ApiEntry* entry : table.inGroup(ApiGroup::Builtin))
        out.add(*entry, kFunction);
    addLocals(analysis, offset, typing, out);
    addProgramNames(analysis, out);
    return out.take();
}

} // namespace vorn::lsp
