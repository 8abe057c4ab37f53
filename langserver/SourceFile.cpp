#include "SourceFile.h"

#include "lexer/Lexer.h"

#include <algorithm>

namespace vorn::lsp {
namespace {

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
    tokens_.reserve(text_.size() / 4);
    for (;;) {
        Token token = lexer.nextToken();
        if (token.kind == TokenKind::End) {
            endOfTokens_ = lexer.tokenStart();
            break;
        }
        uint32_t literal = 0;
        if (token.kind == TokenKind::StringLiteral) {
            literal = uint32_t(literals_.size());
            literals_.push_back(std::move(token.text));
        }
        tokens_.push_back({token.kind, literal, lexer.tokenStart(), lexer.offset(), token.line, token.column});
    }
    tokens_.shrink_to_fit();
}

std::string_view SourceFile::textOf(const SourceToken& token) const {
    if (token.kind == TokenKind::StringLiteral) return literals_[token.literal];
    return std::string_view(text_).substr(token.start, token.end - token.start);
}

// Token ends only grow through the text, so the tokens are sorted by their
// (line, column). At the very end of the text two tokens can share one end
// (the column is not advanced past the last byte): the kind tells them apart.
long SourceFile::indexOf(const Token& token) const {
    auto before = [](const SourceToken& candidate, const Token& wanted) {
        return candidate.line != wanted.line ? candidate.line < wanted.line : candidate.column < wanted.column;
    };
    auto found = std::lower_bound(tokens_.begin(), tokens_.end(), token, before);
    for (; found != tokens_.end() && found->line == token.line && found->column == token.column; ++found)
        if (found->kind == token.kind) return long(found - tokens_.begin());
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
