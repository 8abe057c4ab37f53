// The language server: reads requests and notifications from the client,
// keeps one analysis per open document (renewed on every change), publishes
// its diagnostics and answers definition, references, hover, completion and
// document symbol requests.
#pragma once

#include "Analysis.h"
#include "MessageChannel.h"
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
        std::string path;
        int64_t version = 0;
        std::unique_ptr<Analysis> analysis;
    };

    void handle(const std::string& body);
    Json request(const std::string& method, const Json& params);
    void notification(const std::string& method, const Json& params);
    void send(const Json& message);
    void respondError(const Json& id, int code, const std::string& message);

    Json initialize(const Json& params);
    void open(const Json& params);
    void change(const Json& params);
    void analyse(const std::string& uri, OpenDocument& document, std::string text);
    void publishDiagnostics(const std::string& uri, const OpenDocument& document);

    Json definition(const Json& params);
    Json references(const Json& params);
    Json hover(const Json& params);
    Json completion(const Json& params);
    Json documentSymbols(const Json& params);

    // The open document and the byte offset a request's position names.
    const OpenDocument& documentOf(const Json& params) const;
    size_t offsetOf(const OpenDocument& document, const Json& params) const;
    Json range(const SourceFile& file, size_t start, size_t end) const;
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
