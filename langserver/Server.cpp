/*
 * Runs the language server. run reads framed bodies, handle sorts each into a request or a
 * notification, and request and notification dispatch on the method name; every answer goes out
 * through send. Open documents live in documents_ by URI. open and change update a document's
 * text, positions and syntax check, publish its diagnostics and drop its cached analysis, which
 * analysisOf rebuilds when a feature request next needs it. The flags set the order: requests
 * other than initialize fail before it, and after shutdown they fail too, while notifications
 * other than exit are ignored.
 */
#include "Server.h"

#include "Features.h"
#include "SemanticTokens.h"
#include "Uri.h"

#include <set>
#include <stdexcept>

namespace vorn::lsp {
namespace {

// JSON-RPC and protocol error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;

// TextDocumentSyncKind: changes come as ranges.
constexpr int kSyncIncremental = 2;

// A request that cannot be answered; becomes an error response.
struct RequestError : std::runtime_error {
    // handle turns the code into an error response; any other exception becomes kInternalError.
    RequestError(int errorCode, const std::string& message) : std::runtime_error(message), code(errorCode) {}
    int code;
};

// The protocol's SymbolKind values used in outlines.
constexpr int kSymbolMethod = 6;
constexpr int kSymbolClass = 5;
constexpr int kSymbolFunction = 12;
constexpr int kSymbolVariable = 13;

// A missing member or a non-object becomes an InvalidParams error rather than a library exception,
// which would be reported as an internal error.
const nlohmann::json& member(const nlohmann::json& object, const char* name) {
    if (!object.is_object() || !object.contains(name)) throw RequestError(kInvalidParams, std::string("missing ") + name);
    return object.at(name);
}

std::string textMember(const nlohmann::json& object, const char* name) {
    const auto& value = member(object, name);
    if (!value.is_string()) throw RequestError(kInvalidParams, std::string(name) + " is not a string");
    return value.get<std::string>();
}

} // namespace

// The loop ends on an "exit" notification or when read finds no more input.
int Server::run() {
    while (!exited_) {
        std::optional<std::string> body = channel_.read();
        if (!body) break;
        handle(*body);
    }
    return shutdown_ ? 0 : 1;
}

// Compact output (no indentation) with non-ASCII characters written as they are, not escaped.
void Server::send(const Json& message) {
    // Script text may hold bytes that are not UTF-8: they are replaced.
    channel_.write(message.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// The id is null when the message could not be read far enough to know it.
void Server::respondError(const Json& id, int code, const std::string& message) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void Server::handle(const std::string& body) {
    // Parsing without exceptions yields a discarded value on malformed JSON, which is checked
    // below.
    Json message = Json::parse(body, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        respondError(nullptr, kParseError, "the message is not a JSON object");
        return;
    }
    if (message.contains("result") || message.contains("error")) return; // a response: this server asks nothing
    // Only an id that is a number or a string makes a request; with any other id the message is
    // handled as a notification.
    bool isRequest = message.contains("id") && (message["id"].is_number() || message["id"].is_string());
    if (!message.contains("method") || !message["method"].is_string()) {
        if (isRequest) respondError(message["id"], kInvalidRequest, "no method");
        return; // a response to nothing we asked
    }
    std::string method = message["method"].get<std::string>();
    // Absent params become an empty object, so handlers report the exact member that is missing.
    const Json params = message.contains("params") ? message["params"] : Json::object();
    // Errors from notifications are dropped, since there is no id to answer.
    try {
        if (!isRequest) {
            notification(method, params);
            return;
        }
        Json result = request(method, params);
        send({{"jsonrpc", "2.0"}, {"id", message["id"]}, {"result", result}});
    } catch (const RequestError& error) {
        if (isRequest) respondError(message["id"], error.code, error.what());
    } catch (const std::exception& error) {
        if (isRequest) respondError(message["id"], kInternalError, error.what());
    }
}

// initialize is accepted at any time and is the only request served before the first one.
Server::Json Server::request(const std::string& method, const Json& params) {
    if (method == "initialize") {
        initialized_ = true;
        return initialize(params);
    }
    if (!initialized_) throw RequestError(kServerNotInitialized, "initialize first");
    if (shutdown_) throw RequestError(kInvalidRequest, "the server is shutting down");
    if (method == "shutdown") {
        shutdown_ = true;
        // The shutdown request has a null result; after it, every request except initialize fails.
        return nullptr;
    }
    if (method == "textDocument/definition") return definition(params);
    if (method == "textDocument/references") return references(params);
    if (method == "textDocument/hover") return hover(params);
    if (method == "textDocument/completion") return completion(params);
    if (method == "textDocument/documentSymbol") return documentSymbols(params);
    if (method == "textDocument/semanticTokens/full") return semanticTokens(params);
    throw RequestError(kMethodNotFound, "unknown method " + method);
}

void Server::notification(const std::string& method, const Json& params) {
    // exit is honoured even before initialize or after shutdown; run then stops.
    if (method == "exit") {
        exited_ = true;
        return;
    }
    if (!initialized_ || shutdown_) return;
    if (method == "textDocument/didOpen") {
        open(params);
    } else if (method == "textDocument/didChange") {
        change(params);
    } else if (method == "textDocument/didClose") {
        // Publishing an empty list clears the diagnostics the client shows for the closed
        // document.
        std::string uri = textMember(member(params, "textDocument"), "uri");
        documents_.erase(uri);
        send({{"jsonrpc", "2.0"},
              {"method", "textDocument/publishDiagnostics"},
              {"params", {{"uri", uri}, {"diagnostics", Json::array()}}}});
    } else if (method == "textDocument/didSave") {
        // Included files are read from disk: every open program may change.
        for (auto& [uri, document] : documents_) {
            // The cached analysis is dropped and the whole text checked again, since only an
            // included file may have changed.
            document.analysis.reset();
            document.check.checkAll(document.text, *document.positions);
            publishDiagnostics(uri, document);
        }
    }
}

Server::Json Server::initialize(const Json& params) {
    // UTF-16 is the default; UTF-8 is chosen only if the client lists "utf-8" among its position
    // encodings.
    encoding_ = PositionEncoding::Utf16;
    if (params.is_object() && params.contains("capabilities")) {
        const Json& capabilities = params["capabilities"];
        if (capabilities.is_object() && capabilities.contains("general") && capabilities["general"].is_object() &&
            capabilities["general"].contains("positionEncodings") &&
            capabilities["general"]["positionEncodings"].is_array())
            for (const Json& encoding : capabilities["general"]["positionEncodings"])
                if (encoding == "utf-8") encoding_ = PositionEncoding::Utf8;
    }
    // The reply names the encoding chosen above, and the semantic token legend comes from
    // semanticTokenTypes so the indices in semanticTokens match.
    return {{"capabilities",
             {{"positionEncoding", encoding_ == PositionEncoding::Utf8 ? "utf-8" : "utf-16"},
              {"textDocumentSync", {{"openClose", true}, {"change", kSyncIncremental}, {"save", {{"includeText", false}}}}},
              {"definitionProvider", true},
              {"referencesProvider", true},
              {"hoverProvider", true},
              {"completionProvider", {{"triggerCharacters", {".", "\""}}}},
              {"documentSymbolProvider", true},
              {"semanticTokensProvider",
               {{"legend", {{"tokenTypes", semanticTokenTypes()}, {"tokenModifiers", Json::array()}}},
                {"full", true}}}}},
            {"serverInfo", {{"name", "VornLanguageServer"}, {"version", VORN_VERSION}}}};
}

void Server::open(const Json& params) {
    const Json& item = member(params, "textDocument");
    std::string uri = textMember(item, "uri");
    std::string text = textMember(item, "text");
    // Opening a URI that is already open replaces its entry with a fresh one.
    documents_.erase(uri);
    OpenDocument& document = documents_.emplace(uri, OpenDocument(pathFromUri(uri))).first->second;
    // A missing or non-integer version is stored as 0.
    document.version = item.contains("version") && item["version"].is_number_integer() ? item["version"].get<int64_t>() : 0;
    document.text = std::move(text);
    // Positions are built from the text after it is moved into the document, since they describe
    // that string.
    document.positions = std::make_unique<TextPositions>(document.text);
    document.check.checkAll(document.text, *document.positions);
    publishDiagnostics(uri, document);
}

// Changes replace a range of the text (in the position encoding agreed on) or,
// without a range, the whole text, one after another. A single change of a
// range is checked as such: only the item it lies in may be parsed again.
void Server::change(const Json& params) {
    const Json& item = member(params, "textDocument");
    auto found = documents_.find(textMember(item, "uri"));
    // A change to a document that is not open, or with no changes, is ignored and leaves the
    // version as it was.
    if (found == documents_.end()) return;
    OpenDocument& document = found->second;
    const Json& changes = member(params, "contentChanges");
    if (!changes.is_array() || changes.empty()) return;
    if (item.contains("version") && item["version"].is_number_integer())
        document.version = item["version"].get<int64_t>();
    document.analysis.reset();
    size_t start = 0;
    size_t end = 0;
    size_t inserted = 0;
    // start, end and inserted describe only the last change, so more than one change needs a full
    // check.
    bool wholeCheck = changes.size() > 1;
    try {
        for (const Json& change : changes) {
            std::string text = textMember(change, "text");
            if (change.contains("range")) {
                const Json& range = change["range"];
                // Each range is read against the text as already changed by the earlier changes,
                // since positions are rebuilt after every change.
                start = offsetOf(*document.positions, member(range, "start"));
                // A reversed range becomes an insertion: start 10 with end 4 gives end 10 and
                // removes nothing.
                end = std::max(start, offsetOf(*document.positions, member(range, "end")));
                inserted = text.size();
                document.text.replace(start, end - start, text);
            } else {
                wholeCheck = true;
                document.text = std::move(text);
            }
            document.positions = std::make_unique<TextPositions>(document.text);
        }
    } catch (const RequestError&) {
        // A malformed change after others: the text holds those before it.
        document.check.checkAll(document.text, *document.positions);
        publishDiagnostics(found->first, document);
        // change runs as a notification, so handle catches this rethrow and sends no response.
        throw;
    }
    if (wholeCheck)
        document.check.checkAll(document.text, *document.positions);
    else
        document.check.checkEdit(document.text, *document.positions, start, end, inserted);
    publishDiagnostics(found->first, document);
}

void Server::publishDiagnostics(const std::string& uri, const OpenDocument& document) {
    Json list = Json::array();
    for (const Diagnostic& diagnostic : document.check.diagnostics())
        list.push_back({{"range", range(*document.positions, diagnostic.start, diagnostic.end)},
                        {"severity", 1},
                        {"source", "vorn"},
                        {"message", diagnostic.message}});
    send({{"jsonrpc", "2.0"},
          {"method", "textDocument/publishDiagnostics"},
          {"params", {{"uri", uri}, {"version", document.version}, {"diagnostics", list}}}});
}

// Made from the document's text when a request first needs it after a change.
const Analysis& Server::analysisOf(const OpenDocument& document) const {
    // analysis is mutable, so this const method can build and cache it on first use.
    if (!document.analysis) document.analysis = std::make_unique<Analysis>(document.path, document.text);
    return *document.analysis;
}

const Server::OpenDocument& Server::documentOf(const Json& params) const {
    std::string uri = textMember(member(params, "textDocument"), "uri");
    auto found = documents_.find(uri);
    // A request about a document that is not open fails with InvalidParams.
    if (found == documents_.end()) throw RequestError(kInvalidParams, "the document is not open: " + uri);
    return found->second;
}

size_t Server::offsetOf(const OpenDocument& document, const Json& params) const {
    return offsetOf(*document.positions, member(params, "position"));
}

size_t Server::offsetOf(const TextPositions& positions, const Json& position) const {
    const Json& line = member(position, "line");
    const Json& character = member(position, "character");
    if (!line.is_number_integer() || !character.is_number_integer())
        throw RequestError(kInvalidParams, "the position is not a pair of integers");
    // The line and character are converted to a byte offset in the encoding agreed on in
    // initialize.
    return positions.offsetOf({line.get<int64_t>(), character.get<int64_t>()}, encoding_);
}

Server::Json Server::range(const TextPositions& positions, size_t start, size_t end) const {
    Position from = positions.positionOf(start, encoding_);
    Position to = positions.positionOf(end, encoding_);
    return {{"start", {{"line", from.line}, {"character", from.character}}},
            {"end", {{"line", to.line}, {"character", to.character}}}};
}

// An open document keeps the URI the client gave it.
std::string Server::uriOf(const SourceFile& file) const {
    // A linear search over the open documents; a file that is not open gets a URI built from its
    // path.
    for (const auto& [uri, document] : documents_)
        if (document.path == file.path()) return uri;
    return uriFromPath(file.path());
}

Server::Json Server::location(const SourceFile& file, size_t start, size_t end) const {
    return {{"uri", uriOf(file)}, {"range", range(file, start, end)}};
}

Server::Json Server::definition(const Json& params) {
    const OpenDocument& document = documentOf(params);
    size_t offset = offsetOf(document, params);
    const Analysis& analysis = analysisOf(document);
    Json result = Json::array();
    std::string included = includedFileAt(analysis, offset);
    // On an included file's name, the answer is the start (0, 0) of each analysed file with that
    // path.
    if (!included.empty()) {
        for (const SourceFile* file : analysis.files())
            if (file->path() == included) result.push_back(location(*file, 0, 0));
        return result;
    }
    std::string key = analysis.keyAt(offset);
    // An empty key means no name is at the position, and the answer is an empty list.
    if (key.empty()) return result;
    for (const Definition* found : analysis.definitionsOf(key))
        result.push_back(location(*found->file, found->nameStart, found->nameEnd));
    return result;
}

// Uses of the name at the position in every open program, each place once.
Server::Json Server::references(const Json& params) {
    const OpenDocument& document = documentOf(params);
    // The key comes from the requested document; the analysis of every other open document is then
    // built if needed and searched for it.
    std::string key = analysisOf(document).keyAt(offsetOf(document, params));
    bool withDeclaration = params.contains("context") && params["context"].is_object() &&
                           params["context"].value("includeDeclaration", false);
    Json result = Json::array();
    if (key.empty()) return result;
    std::set<std::pair<std::string, size_t>> seen;
    auto visit = [&](const Analysis& analysis) {
        // References that start where a definition's name starts are declarations, and they are
        // skipped unless includeDeclaration is true.
        std::set<std::pair<const SourceFile*, size_t>> declarations;
        for (const Definition* found : analysis.definitionsOf(key))
            declarations.insert({found->file, found->nameStart});
        for (const Reference& reference : analysis.references()) {
            if (analysis.keyOf(reference) != key) continue;
            if (!withDeclaration && declarations.count({reference.file, reference.start})) continue;
            std::string uri = uriOf(*reference.file);
            // Keyed by URI and start, because a file included by several open programs appears in
            // each of their analyses.
            if (seen.insert({uri, reference.start}).second)
                result.push_back(location(*reference.file, reference.start, reference.end));
        }
    };
    visit(analysisOf(document));
    for (const auto& [uri, other] : documents_)
        if (&other != &document) visit(analysisOf(other));
    return result;
}

Server::Json Server::hover(const Json& params) {
    const OpenDocument& document = documentOf(params);
    size_t offset = offsetOf(document, params);
    std::string text = hoverText(analysisOf(document), offset);
    // With no hover text, the answer is null.
    if (text.empty()) return nullptr;
    Json result = {{"contents", {{"kind", "markdown"}, {"value", text}}}};
    const SourceFile& file = analysisOf(document).document();
    long index = file.indexAt(offset);
    // indexAt gives -1 when no token covers the offset, and the hover then has no range.
    if (index >= 0) result["range"] = range(file, file.tokens()[size_t(index)].start, file.tokens()[size_t(index)].end);
    return result;
}

Server::Json Server::completion(const Json& params) {
    const OpenDocument& document = documentOf(params);
    Json items = Json::array();
    for (const CompletionCandidate& candidate : completionsAt(analysisOf(document), offsetOf(document, params))) {
        Json item = {{"label", candidate.label}, {"kind", candidate.kind}, {"detail", candidate.detail}};
        if (!candidate.documentation.empty()) item["documentation"] = candidate.documentation;
        items.push_back(std::move(item));
    }
    // isIncomplete is false: the list is complete, and the client filters it itself without asking
    // again.
    return {{"isIncomplete", false}, {"items", items}};
}

// The outline: functions, classes with their methods, globals, statics and
// main, of the document itself.
Server::Json Server::documentSymbols(const Json& params) {
    const OpenDocument& document = documentOf(params);
    const Analysis& analysis = analysisOf(document);
    const SourceFile& file = analysis.document();
    auto symbol = [&](const Definition& definition) {
        int kind = definition.kind == SymbolKind::Class    ? kSymbolClass
                   : definition.kind == SymbolKind::Method ? kSymbolMethod
                   : definition.kind == SymbolKind::Global || definition.kind == SymbolKind::Static
                       ? kSymbolVariable
                       : kSymbolFunction;
        // A definition with no name is shown under its key.
        return Json{{"name", definition.name.empty() ? definition.key : definition.name},
                    {"detail", definition.detail},
                    {"kind", kind},
                    {"range", range(file, definition.extentStart, definition.extentEnd)},
                    {"selectionRange", range(file, definition.nameStart, definition.nameEnd)},
                    {"children", Json::array()}};
    };
    Json result = Json::array();
    std::map<std::string, size_t> classes; // key -> index in result
    for (const Definition& definition : analysis.definitions()) {
        // The first pass keeps this file's non-method definitions and remembers where each class
        // went in the result.
        if (definition.file != &file || definition.kind == SymbolKind::Method) continue;
        if (definition.kind == SymbolKind::Class) classes[definition.key] = result.size();
        result.push_back(symbol(definition));
    }
    for (const Definition& definition : analysis.definitions()) {
        if (definition.file != &file || definition.kind != SymbolKind::Method) continue;
        // A method's class is its key up to the last dot: "Point.move" is looked up as "Point". A
        // method whose class is not in this file's outline stays at the top level.
        auto owner = classes.find(definition.key.substr(0, definition.key.rfind('.')));
        if (owner != classes.end())
            result[owner->second]["children"].push_back(symbol(definition));
        else
            result.push_back(symbol(definition));
    }
    return result;
}

// The document's tokens as the lexer reads them, each as its line, start
// character and length relative to the token before, its type's index in the
// legend and no modifiers. A token over several lines is split per line.
Server::Json Server::semanticTokens(const Json& params) {
    const OpenDocument& document = documentOf(params);
    Json data = Json::array();
    const TextPositions& positions = *document.positions;
    Position last;
    // Token offsets only grow, so positionAfter walks on from the last position computed instead
    // of from the start of the text.
    Position walked; // of the offset walkedTo: tokens come in order
    size_t walkedTo = 0;
    auto positionOf = [&](size_t offset) {
        walked = positions.positionAfter(walked, walkedTo, offset, encoding_);
        walkedTo = offset;
        return walked;
    };
    for (const SemanticToken& token : semanticTokensOf(document.text, document.path)) {
        Position from = positionOf(token.start);
        Position to = positionOf(token.end);
        // A token over several lines is sent one piece per line; lines after the first start at
        // character 0, and lines before the last run to the line's end.
        for (int64_t line = from.line; line <= to.line; ++line) {
            int64_t character = line == from.line ? from.character : 0;
            int64_t length = line == to.line ? to.character - character
                                             : positions.lineLength(size_t(line), encoding_) - character;
            // Empty pieces are skipped, for example the end of a comment that stops at character 0
            // of the next line.
            if (length <= 0) continue;
            // Each token is five numbers: line delta, start (relative only on the same line),
            // length, type and modifiers. After a token at (5, 10), one at (5, 14) with length 3
            // gives 0, 4, 3.
            data.push_back(line - last.line);
            data.push_back(line == last.line ? character - last.character : character);
            data.push_back(length);
            data.push_back(token.type);
            data.push_back(0);
            last = {line, character};
        }
    }
    return {{"data", data}};
}

} // namespace vorn::lsp
