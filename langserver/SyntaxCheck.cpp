#include "SyntaxCheck.h"

#include "lexer/DiagnosticSink.h"
#include "lexer/Lexer.h"
#include "parser/ErrorLine.h"
#include "parser/Parser.h"

#include <algorithm>
#include <unordered_set>

namespace vorn::lsp {
namespace {

struct LexedToken {
    TokenKind kind;
    size_t start;
    size_t end;
    int32_t line; // as the lexer records it: just after the token
    int32_t column;
};

struct Lexed {
    std::vector<LexedToken> tokens;
    size_t stop = 0; // where the lexer stopped: the end of the text, or an invalid character
};

class QuietSink : public DiagnosticSink {
  public:
    void invalidCharacter(const Token&) override {}
    void syntaxError(std::string_view, const Token&) override {}
};

// What the lexer and parser report, as they report it.
class Collector : public DiagnosticSink {
  public:
    struct Raw {
        bool invalidCharacter;
        std::string message;
        Token token;
    };
    void invalidCharacter(const Token& at) override { raw.push_back({true, "Invalid character", at}); }
    void syntaxError(std::string_view message, const Token& token) override {
        raw.push_back({false, std::string(message), token});
    }
    std::vector<Raw> raw;
};

// The tokens from byte `offset` (at the lexer's `line` and `column`) to the
// end of the text, or up to the first one that starts at or after `until`.
Lexed lex(const std::string& text, const std::string& path, size_t offset, std::pair<int32_t, int32_t> at,
          size_t until) {
    QuietSink quiet;
    Lexer lexer(text, path);
    lexer.setDiagnostics(&quiet);
    lexer.startAt(offset, at.first, at.second);
    Lexed lexed;
    for (;;) {
        Token token = lexer.nextToken();
        if (token.kind == TokenKind::End) {
            lexed.stop = lexer.tokenStart();
            break;
        }
        lexed.tokens.push_back({token.kind, lexer.tokenStart(), lexer.offset(), token.line, token.column});
        if (lexer.tokenStart() >= until) {
            lexed.stop = lexer.offset();
            break;
        }
    }
    return lexed;
}

// The token the parser knows by its kind and its end position; null when
// there is none (a made-up token). Ends only grow through the text.
const LexedToken* find(const std::vector<LexedToken>& tokens, const Token& token) {
    auto before = [](const LexedToken& candidate, const Token& wanted) {
        return candidate.line != wanted.line ? candidate.line < wanted.line
                                             : candidate.column < wanted.column;
    };
    auto found = std::lower_bound(tokens.begin(), tokens.end(), token, before);
    for (; found != tokens.end() && found->line == token.line && found->column == token.column; ++found)
        if (found->kind == token.kind) return &*found;
    return nullptr;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool isNestingLimit(const Collector::Raw& raw) {
    return raw.message == "nesting too deep";
}

// The names a stretch of the parse added to the function table and to the
// global names, in the order of their nodes: definitions add their name, top-level
// initialisations (also those of included files) their variable.
void namesAdded(const ProgramContext& context, size_t firstNode, const NodeList& inits, size_t firstInit,
                std::vector<std::string>& functions, std::vector<std::string>& globals) {
    auto addGlobal = [&globals](const SyntaxNode* node) {
        if (!node || node->kind != NodeKind::Assign) return;
        const SyntaxNode* target = static_cast<const AssignNode*>(node)->target;
        if (!target || target->kind != NodeKind::Name) return;
        const std::string& name = static_cast<const NameNode*>(target)->name;
        if (name.find('|') == std::string::npos) globals.push_back(name);
    };
    const auto& nodes = context.nodePool.nodes();
    for (size_t i = firstNode; i < nodes.size(); ++i) {
        const SyntaxNode* node = nodes[i];
        if (node->kind == NodeKind::FunctionDef || node->kind == NodeKind::ClassDef)
            functions.push_back(static_cast<const FunctionDefNode*>(node)->name);
        else if (node->kind == NodeKind::IncludedInits)
            for (const SyntaxNode* statement : static_cast<const IncludedInitsNode*>(node)->statements)
                addGlobal(statement);
    }
    for (size_t i = firstInit; i < inits.size(); ++i)
        addGlobal(inits[i]);
}

// Keeps the names not yet in `known`, once each, and adds them to it.
void keepNew(std::vector<std::string>& names, std::unordered_set<std::string>& known) {
    std::vector<std::string> fresh;
    for (std::string& name : names)
        if (known.insert(name).second) fresh.push_back(std::move(name));
    names = std::move(fresh);
}

// Where `names` missed some of what the table holds (an include adds the
// keys of the files it includes), the table's other names are added.
template <class Table, class Key>
void addMissing(const Table& table, Key key, std::vector<std::string>& names,
                std::unordered_set<std::string>& known) {
    if (known.size() == table.size()) return;
    for (const auto& entry : table)
        if (known.insert(key(entry)).second) names.push_back(key(entry));
}

// Turns reports into diagnostics: the token from its first byte to its end,
// the end of the text at the byte where the lexer stopped, and errors of an
// included file on the document's first include directive.
class Reporter {
  public:
    Reporter(const std::string& path, const std::vector<LexedToken>& tokens, const TextPositions& positions,
             size_t endOfTokens, size_t includeStart, size_t includeEnd)
        : path_(path), tokens_(tokens), positions_(positions), endOfTokens_(endOfTokens),
          includeStart_(includeStart), includeEnd_(includeEnd) {}

    // False for a report about an included file.
    bool inDocument(const Collector::Raw& raw) const {
        return raw.invalidCharacter ? raw.token.fileName() == path_
                                    : raw.token.fileName().empty() || raw.token.fileName() == path_;
    }

    Diagnostic diagnostic(const Collector::Raw& raw) const {
        const Token& token = raw.token;
        if (!inDocument(raw)) {
            if (raw.invalidCharacter)
                return {includeStart_, includeEnd_, "Invalid character (file: " + token.fileName() + ")"};
            std::string line = formatErrorLine(raw.message, token, 1024);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            return {includeStart_, includeEnd_, line};
        }
        size_t size = positions_.size();
        if (raw.invalidCharacter) {
            size_t offset = positions_.offsetOfLexerPosition(token.line, token.column);
            return {offset, std::min(offset + 1, size), raw.message};
        }
        if (token.fileName().empty() || token.line <= 0) return {0, 0, raw.message};
        if (token.kind == TokenKind::End)
            return {endOfTokens_, std::min(endOfTokens_ + 1, size), raw.message};
        if (const LexedToken* found = find(tokens_, token)) return {found->start, found->end, raw.message};
        // A token the grammar made up: it stands where the token it copies ends.
        size_t end = positions_.offsetOfLexerPosition(token.line, token.column);
        return {end, end, raw.message};
    }

  private:
    const std::string& path_;
    const std::vector<LexedToken>& tokens_;
    const TextPositions& positions_;
    size_t endOfTokens_;
    size_t includeStart_;
    size_t includeEnd_;
};

// The start of the token the parser looks at.
size_t startOf(const std::vector<LexedToken>& tokens, const Token& token, size_t endOfTokens) {
    if (token.kind == TokenKind::End) return endOfTokens;
    const LexedToken* found = find(tokens, token);
    return found ? found->start : endOfTokens;
}

bool sameToken(const Token& a, const Token& b) {
    return a.kind == b.kind && a.line == b.line && a.column == b.column;
}

} // namespace

void SyntaxCheck::checkAll(const std::string& text, const TextPositions& positions) {
    partial_ = false;
    regions_.clear();
    textSize_ = text.size();
    Lexed all = lex(text, path_, 0, {1, 1}, std::string::npos);
    const auto& tokens = all.tokens;
    endOfTokens_ = all.stop;
    isProgram_ = std::any_of(tokens.begin(), tokens.end(),
                             [](const LexedToken& t) { return t.kind == TokenKind::Main; });
    includeStart_ = includeEnd_ = 0;
    for (size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Hash && tokens[i + 1].end - tokens[i + 1].start == 7 &&
            text.compare(tokens[i + 1].start, 7, "include") == 0 &&
            tokens[i + 2].kind == TokenKind::StringLiteral) {
            includeStart_ = tokens[i].start;
            includeEnd_ = tokens[i + 2].end;
            break;
        }
    }
    // Nothing after a zero byte is ever seen; such a text is always parsed whole.
    incremental_ = text.find('\0') == std::string::npos;

    ProgramContext context;
    Collector sink;
    Lexer lexer(text, path_);
    lexer.setDiagnostics(&sink);
    Parser parser(std::move(lexer), context);
    parser.setDiagnostics(&sink);
    parser.setIncludeDirectory(directoryOf(path_));
    Parser::FileRole role = isProgram_ ? Parser::FileRole::Main : Parser::FileRole::Included;
    NodeList inits;
    std::unordered_set<std::string> functionsSoFar;
    std::unordered_set<std::string> globalsSoFar;
    std::vector<size_t> firstReport; // of each region, in sink.raw
    for (;;) {
        Token before = parser.currentToken();
        size_t firstNode = context.nodePool.size();
        size_t firstInit = inits.size();
        size_t reported = sink.raw.size();
        bool more = parser.parseTopLevelItem(inits, role);
        if (sameToken(before, parser.currentToken())) break; // no item starts here
        Region region;
        region.endsItems = !more;
        namesAdded(context, firstNode, inits, firstInit, region.functions, region.globals);
        keepNew(region.functions, functionsSoFar);
        keepNew(region.globals, globalsSoFar);
        addMissing(
            context.functionTable, [](const auto& entry) { return entry.first; }, region.functions,
            functionsSoFar);
        addMissing(
            context.globalNameSet, [](const std::string& name) { return name; }, region.globals,
            globalsSoFar);
        region.start = startOf(tokens, before, endOfTokens_);
        region.staticsAfter = parser.staticNames();
        regions_.push_back(std::move(region));
        firstReport.push_back(reported);
        if (!more) break;
    }
    Region rest;
    rest.isItem = false;
    rest.start = startOf(tokens, parser.currentToken(), endOfTokens_);
    firstReport.push_back(sink.raw.size());
    if (isProgram_) parser.parseMain({});
    regions_.push_back(std::move(rest));

    // Each region's tokens and reports.
    Reporter reporter(path_, tokens, positions, endOfTokens_, includeStart_, includeEnd_);
    size_t token = 0;
    for (size_t r = 0; r < regions_.size(); ++r) {
        Region& region = regions_[r];
        size_t end = r + 1 < regions_.size() ? regions_[r + 1].start : text.size();
        while (token < tokens.size() && tokens[token].start < region.start)
            ++token;
        if (token < tokens.size() && tokens[token].start == region.start) {
            region.firstKind = tokens[token].kind;
            region.firstEnd = tokens[token].end;
        } else {
            region.firstEnd = region.start;
        }
        for (; token < tokens.size() && tokens[token].start < end; ++token) {
            region.hasInclude |= tokens[token].kind == TokenKind::Hash;
            region.hasStatic |= tokens[token].kind == TokenKind::Static;
            region.mains += tokens[token].kind == TokenKind::Main;
        }
        if (!region.hasStatic) region.staticsAfter.clear();
        size_t stop = r + 1 < regions_.size() ? firstReport[r + 1] : sink.raw.size();
        for (size_t i = firstReport[r]; i < stop; ++i) {
            incremental_ &= !isNestingLimit(sink.raw[i]);
            region.reports.push_back({sink.raw[i].invalidCharacter, reporter.diagnostic(sink.raw[i])});
        }
    }
}

void SyntaxCheck::checkEdit(const std::string& text, const TextPositions& positions, size_t start, size_t end,
                            size_t inserted) {
    if (!checkPartly(text, positions, start, end, inserted)) checkAll(text, positions);
}

bool SyntaxCheck::checkPartly(const std::string& text, const TextPositions& positions, size_t start,
                              size_t end, size_t inserted) {
    partial_ = false;
    if (!incremental_ || regions_.empty() || end < start || end > textSize_ ||
        text.size() + (end - start) != textSize_ + inserted || text.find('\0') != std::string::npos)
        return false;
    // The region the edit lies in: after its first token and the byte after
    // that (so that every token up to it lexes as before), and before the
    // next region's first token (so that everything from there lexes as before).
    auto after = std::upper_bound(regions_.begin(), regions_.end(), start,
                                  [](size_t at, const Region& region) { return at < region.start; });
    if (after == regions_.begin()) return false;
    size_t k = size_t(after - regions_.begin()) - 1;
    Region& region = regions_[k];
    bool last = k + 1 == regions_.size();
    size_t nextOld = last ? textSize_ : regions_[k + 1].start;
    if (start <= region.firstEnd || (!last && end >= nextOld) || region.hasInclude) return false;
    // A program's `main` that does not follow the items is reported against
    // the last token of the last item: such a change is checked whole.
    const Region& rest = regions_.back();
    if (isProgram_ && rest.firstKind != TokenKind::Main && (last || k + 2 == regions_.size())) return false;
    auto shift = [&](size_t offset) {
        return offset >= nextOld ? offset - (end - start) + inserted : offset;
    };
    size_t nextNew = shift(nextOld);

    Lexed lexed = lex(text, path_, region.start, positions.lexerPositionOf(region.start),
                      last ? std::string::npos : nextNew);
    int mains = 0;
    bool hasStatic = false;
    for (const LexedToken& token : lexed.tokens) {
        if (!last && token.start >= nextNew) break;
        if (token.kind == TokenKind::Hash) return false;
        mains += token.kind == TokenKind::Main;
        hasStatic |= token.kind == TokenKind::Static;
    }
    if (mains != region.mains) return false; // whether the text is a program or an included file
    size_t endOfTokens = last ? lexed.stop : shift(endOfTokens_);

    // The names the items before this one defined.
    ProgramContext context;
    std::unordered_set<std::string> functionsBefore;
    std::unordered_set<std::string> globalsBefore;
    const StaticNames* staticsBefore = nullptr;
    for (size_t r = 0; r < k; ++r) {
        for (const std::string& name : regions_[r].functions) {
            functionsBefore.insert(name);
            context.functionTable.emplace(name, nullptr);
        }
        for (const std::string& name : regions_[r].globals) {
            globalsBefore.insert(name);
            context.globalNameSet.insert(name);
        }
        if (regions_[r].hasStatic) staticsBefore = &regions_[r].staticsAfter;
    }
    // An included file's text after its items is not parsed at all.
    Collector sink;
    StaticNames staticsAfter;
    if (region.isItem || isProgram_) {
        Lexer lexer(text, path_);
        lexer.setDiagnostics(&sink);
        auto at = positions.lexerPositionOf(region.start);
        lexer.startAt(region.start, at.first, at.second);
        Parser parser(std::move(lexer), context);
        parser.setDiagnostics(&sink);
        parser.setIncludeDirectory(directoryOf(path_));
        if (staticsBefore) parser.setStaticNames(*staticsBefore);
        if (!region.isItem) {
            parser.parseMain({});
        } else {
            NodeList inits;
            bool more = parser.parseTopLevelItem(inits, isProgram_ ? Parser::FileRole::Main
                                                                   : Parser::FileRole::Included);
            if (more == region.endsItems) return false;
            std::vector<std::string> functions;
            std::vector<std::string> globals;
            namesAdded(context, 0, inits, 0, functions, globals);
            keepNew(functions, functionsBefore);
            keepNew(globals, globalsBefore);
            if (functions != region.functions || globals != region.globals ||
                context.functionTable.size() != functionsBefore.size() ||
                context.globalNameSet.size() != globalsBefore.size())
                return false;
            const StaticNames none;
            if (parser.staticNames() != (region.hasStatic ? region.staticsAfter
                                         : staticsBefore  ? *staticsBefore
                                                          : none))
                return false;
            if (hasStatic) staticsAfter = parser.staticNames();
            // It ends where it ended before.
            const Token& next = parser.currentToken();
            if (next.kind != regions_[k + 1].firstKind) return false;
            if (next.kind == TokenKind::End ? lexed.stop != nextNew
                                            : startOf(lexed.tokens, next, endOfTokens) != nextNew)
                return false;
        }
    }
    Reporter reporter(path_, lexed.tokens, positions, endOfTokens, includeStart_, includeEnd_);
    std::vector<Report> reports;
    for (const Collector::Raw& raw : sink.raw) {
        if (isNestingLimit(raw) || !reporter.inDocument(raw)) return false;
        reports.push_back({raw.invalidCharacter, reporter.diagnostic(raw)});
    }

    for (size_t r = 0; r < regions_.size(); ++r) {
        if (r == k) continue;
        for (Report& report : regions_[r].reports) {
            report.diagnostic.start = shift(report.diagnostic.start);
            report.diagnostic.end = shift(report.diagnostic.end);
        }
        if (r > k) {
            regions_[r].start = shift(regions_[r].start);
            regions_[r].firstEnd = shift(regions_[r].firstEnd);
        }
    }
    region.reports = std::move(reports);
    region.hasStatic = hasStatic;
    region.staticsAfter = std::move(staticsAfter);
    includeStart_ = shift(includeStart_);
    includeEnd_ = shift(includeEnd_);
    endOfTokens_ = endOfTokens;
    textSize_ = text.size();
    partial_ = true;
    return true;
}

std::vector<Diagnostic> SyntaxCheck::diagnostics() const {
    std::vector<Diagnostic> list;
    for (bool invalidCharacters : {true, false})
        for (const Region& region : regions_)
            for (const Report& report : region.reports)
                if (report.invalidCharacter == invalidCharacters) list.push_back(report.diagnostic);
    return list;
}

} // namespace vorn::lsp
