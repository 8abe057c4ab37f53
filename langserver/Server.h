// The language server: reads requests and notifications from the client,
// keeps the text of every open document up to date (whole or by ranges),
// publishes its diagnostics after every change, and answers definition,
// references, hover, completion, document symbol and semantic token requests
// from an analysis made when the first of them comes after a change.
#pragma once

#include "Analysis.h"
#include "MessageChannel.h"
#include "SyntaxCheck.h"
#include "TextPositions.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

namespace vorn::lsp {

class Server {
  public:
    explicit Server(MessageChannel& channel) : channel_(channel) {}

    // Serves until "exit" or the end of the input; answers the process's exit
    // code (0 after a "shutdown" request, 1 otherwise).
    int run();

  private:
    using Json = nlohmann::json;
    struct OpenDocument {
        explicit OpenDocument(std::string documentPath) : path(documentPath), check(std::move(documentPath)) {}
        std::string path;
        int64_t version = 0;
        std::string text;
        std::unique_ptr<TextPositions> positions; // of text
        SyntaxCheck check;
        mutable std::unique_ptr<Analysis> analysis; // of text, made when asked for
    };

    void handle(const std::string& body);
    Json request(const std::string& method, const Json& params);
    void notification(const std::string& method, const Json& params);
    void send(const Json& message);
    void respondError(const Json& id, int code, const std::string& message);

    Json initialize(const Json& params);
    void open(const Json& params);
    void change(const Json& params);
    void publishDiagnostics(const std::string& uri, const OpenDocument& document);
    const Analysis& analysisOf(const OpenDocument& document) const;

    Json definition(const Json& params);
    Json references(const Json& params);
    Json hover(const Json& params);
    Json completion(const Json& params);
    Json documentSymbols(const Json& params);
    Json semanticTokens(const Json& params);

    // The open document and the byte offset a request's position names.
    const OpenDocument& documentOf(const Json& params) const;
    size_t offsetOf(const OpenDocument& document, const Json& params) const;
    size_t offsetOf(const TextPositions& positions, const Json& position) const;
    Json range(const TextPositions& positions, size_t start, size_t end) const;
    Json range(const SourceFile& file, size_t start, size_t end) const { return range(file.positions(), start, end); }
    Json location(const SourceFile& file, size_t start, size_t end) const;
    std::string uriOf(const SourceFile& file) const;

    MessageChannel& channel_;
    std::map<std::string, OpenDocument> documents_; // by URI
    PositionEncoding encoding_ = PositionEncoding::Utf16;
    bool initialized_ = false;
    bool shutdown_ = false;
    bool exited_ = false;
};

} // namespace vorn::lsp
