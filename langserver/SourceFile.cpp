#include "SourceFile.h"

#include "lexer/Lexer.h"

#include <algorithm>

namespace vorn::lsp {
namespace {

uint64_t endKey(int32_t line, int32_t column) {
    return (uint64_t(uint32_t(line)) << 32) | uint32_t(column);
}

// Swallows "Invalid character": the parse that runs beside reports it.
class QuietSink : public DiagnosticSink {
  public:
    void invalidCharacter(const Token&) override {}
    void syntaxError(std::string_view, const Token&) override {}
};

} // namespace

SourceFile::SourceFile(std::string path, std::string text)
    : path_(std::move(path)), text_(std::move(text)), positions_(text_) {
    // The lexer ends the text at a zero byte; so do the tokens here.
    QuietSink quiet;
    Lexer lexer(text_, path_);
    lexer.setDiagnostics(&quiet);
    for (;;) {
        Token token = lexer.nextToken();
        if (token.kind == TokenKind::End) {
            endOfTokens_ = lexer.tokenStart();
            break;
        }
        byEnd_.emplace(endKey(token.line, token.column), tokens_.size());
        tokens_.push_back({token.kind, std::move(token.text), lexer.tokenStart(), lexer.offset(), token.line,
                           token.column});
    }
}

long SourceFile::indexOf(const Token& token) const {
    auto found = byEnd_.find(endKey(token.line, token.column));
    if (found == byEnd_.end()) return -1;
    // Tokens at the end of the text share their end column with the token
    // before only when both end there, which one byte cannot; still, check
    // the kind, and the neighbour for a last one-byte token.
    for (size_t i = found->second; i < tokens_.size() && i <= found->second + 1; ++i)
        if (tokens_[i].kind == token.kind && tokens_[i].line == token.line && tokens_[i].column == token.column)
            return long(i);
    return -1;
}

long SourceFile::indexAt(size_t offset) const {
    auto after = std::upper_bound(tokens_.begin(), tokens_.end(), offset,
                                  [](size_t at, const SourceToken& token) { return at < token.start; });
    if (after == tokens_.begin()) return -1;
    size_t index = size_t(after - tokens_.begin()) - 1;
    return offset <= tokens_[index].end ? long(index) : -1;
}

} // namespace vorn::lsp
