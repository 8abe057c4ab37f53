/*
 * Turns source text into tokens, one per nextToken call. nextToken skips space and comments, then
 * picks a reader from the first byte: word, number, string or operator. All readers share
 * position_, current_ (the byte at position_, or '\0' at the end), line_ and column_, and only
 * advance changes these. Operator spellings come from a table built at compile time from the token
 * list. peekWord looks ahead without moving anything.
 */
#include "lexer/Lexer.h"

#include "lexer/ReservedWords.h"
#include "platform/OutputStream.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vorn {
namespace {

constexpr bool isWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}
// Digits may continue a word but not start one, so "3x" reads as the number 3 followed by the word
// x.
constexpr bool isWordStart(char c) {
    return isWordByte(c) && !(c >= '0' && c <= '9');
}
constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Operator tables generated from the token list: every spelling of one or two
// bytes that does not start with a letter is an operator or punctuation token.
struct OperatorTables {
    // Indexed by the unsigned byte value; End marks a byte that starts no operator.
    std::array<TokenKind, 256> single{};
    struct Pair {
        char first;
        char second;
        TokenKind kind;
    };
    std::array<Pair, 16> pairs{};
    size_t pairCount = 0;

    constexpr OperatorTables() {
        single.fill(TokenKind::End);
        auto add = [this](TokenKind kind, std::string_view spelling) {
            // Keywords start with a word byte and are skipped; spellings longer than two bytes are
            // ignored.
            if (spelling.empty() || isWordByte(spelling[0])) return;
            if (spelling.size() == 1)
                single[static_cast<unsigned char>(spelling[0])] = kind;
            else if (spelling.size() == 2)
                pairs[pairCount++] = {spelling[0], spelling[1], kind};
        };
#define TOKEN(name, number, spelling) add(TokenKind::name, spelling);
#include "lexer/TokenKind.def"
#undef TOKEN
    }
};
constexpr OperatorTables kOperators;
static_assert(kOperators.pairCount == 13, "the two-byte operators");

// The two tables run in parallel: the position of the byte after a backslash in kEscapeFrom picks
// the replacement in kEscapeTo, so 'n' at index 2 becomes '\n'.
const char kEscapeFrom[] = "\\rntabv";
const char kEscapeTo[] = "\\\r\n\t\a\b\v";

// Replaces the escape sequences of a collected string literal; a backslash
// before any other byte, or at the end, stays as it is.
std::string replaceEscapes(const std::string& raw) {
    std::string text;
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // A backslash with no byte after it stays as it is. With "\\n", the first two bytes become
        // one backslash and the n stays a letter.
        if (raw[i] == '\\' && i + 1 < raw.size()) {
            std::string_view from(kEscapeFrom);
            size_t which = from.find(raw[i + 1]);
            if (which != std::string_view::npos) {
                text += kEscapeTo[which];
                ++i;
                continue;
            }
        }
        text += raw[i];
    }
    return text;
}

} // namespace

Lexer::Lexer(std::string source, FileName file) : source_(std::move(source)), file_(std::move(file)) {
    size_t zero = source_.find('\0');
    // Because the text is cut at its first zero byte, a '\0' in current_ can only mean the end of
    // the text.
    if (zero != std::string::npos) source_.resize(zero); // nothing after a zero byte is ever seen
    current_ = byteAt(0);
    // Replacing a null file name means every token carries a file name.
    if (!file_) file_ = emptyFileName();
}

Lexer::Lexer(std::string source, std::string fileName)
    : Lexer(std::move(source), std::make_shared<const std::string>(std::move(fileName))) {}

void Lexer::startAt(size_t offset, int32_t line, int32_t column) {
    // The offset is clamped to the text length. The caller must pass the line and column that
    // match this offset.
    position_ = std::min(offset, source_.size());
    current_ = byteAt(position_);
    line_ = line;
    column_ = column;
    tokenStart_ = position_;
}

// Keeps column_ equal to the 1-based column of current_; at the end of the
// text nothing moves any more.
void Lexer::advance() {
    // Because advance does nothing at the end, the extra advance calls after an unterminated
    // comment or string are harmless.
    if (current_ == '\0') return;
    if (current_ == '\n') {
        ++line_;
        // Column 0 here becomes 1 once the ++column_ below runs for the first byte of the new
        // line.
        column_ = 0;
    }
    ++position_;
    if (position_ >= source_.size()) {
        current_ = '\0';
        return;
    }
    current_ = source_[position_];
    ++column_;
}

Token Lexer::makeToken(TokenKind kind, std::string text) const {
    Token token;
    token.kind = kind;
    token.text = std::move(text);
    // Line and column are where the lexer stands when the token is made, which is usually the byte
    // just after the token's text.
    token.line = line_;
    token.column = column_;
    token.file = file_;
    return token;
}

void Lexer::skipSpaceAndComments() {
    for (;;) {
        if (isSpace(current_)) {
            advance();
        } else if ((current_ == '/' && nextByte() == '/') || (current_ == '#' && nextByte() == '!')) {
            while (current_ != '\0' && current_ != '\n')
                advance();
            // This consumes the newline itself; at the end of the text it does nothing.
            advance();
        } else if (current_ == '/' && nextByte() == '*') {
            advance();
            advance();
            while (current_ != '\0' && !(current_ == '*' && nextByte() == '/'))
                advance();
            advance();
            advance();
        } else {
            return;
        }
    }
}

Token Lexer::nextToken() {
    skipSpaceAndComments();
    tokenStart_ = position_;
    if (current_ == '\0') return makeToken(TokenKind::End, {});
    if (current_ == '"') {
        advance();
        return readString();
    }
    // A word is tested before a number, but a digit never starts a word.
    if (isWordStart(current_)) return readWord();
    if (isDigit(current_)) return readNumber();
    return readOperator();
}

Token Lexer::readWord() {
    size_t start = position_;
    while (isWordByte(current_))
        advance();
    std::string_view word(source_.data() + start, position_ - start);
    const ReservedWord* reserved = findReservedWord(word);
    return makeToken(reserved ? reserved->kind : TokenKind::Identifier, std::string(word));
}

Token Lexer::readNumber() {
    size_t start = position_;
    TokenKind kind = TokenKind::IntLiteral;
    while (isDigit(current_))
        advance();
    // A dot after the digits makes a float, even with no digits after it: "12." gives FloatLiteral
    // "12.", and "1.2.3" reads "1.2" first. There is no sign or exponent.
    if (current_ == '.') {
        kind = TokenKind::FloatLiteral;
        advance();
        while (isDigit(current_))
            advance();
    }
    return makeToken(kind, source_.substr(start, position_ - start));
}

// The opening quote has been consumed. A backslash directly before a quote
// keeps the quote in the text (and is dropped) unless the backslash itself
// follows a backslash; an unterminated literal takes the rest of the text.
Token Lexer::readString() {
    std::string raw;
    bool hasBackslash = false;
    while (current_ != '\0' && current_ != '"') {
        if (current_ == '\\') {
            // In "a\"b" the backslash keeps the quote and gives the text a"b. In "a\\" the second
            // backslash follows a backslash, so the quote ends the literal and the escape pass
            // turns the two backslashes into one.
            bool protectsQuote = nextByte() == '"' && byteAt(position_ - 1) != '\\';
            if (protectsQuote) {
                raw += '"';
                advance();
                advance();
                continue;
            }
            hasBackslash = true;
        }
        raw += current_;
        advance();
    }
    advance(); // the closing quote
    // The escape pass runs only if a backslash was kept in raw.
    return makeToken(TokenKind::StringLiteral, hasBackslash ? replaceEscapes(raw) : std::move(raw));
}

Token Lexer::readOperator() {
    char second = nextByte();
    // The two-byte pairs are checked first, so a two-byte spelling wins over its first byte alone.
    for (size_t i = 0; i < kOperators.pairCount; ++i) {
        const auto& pair = kOperators.pairs[i];
        if (pair.first == current_ && pair.second == second) {
            std::string text{current_, second};
            advance();
            advance();
            return makeToken(pair.kind, std::move(text));
        }
    }
    TokenKind kind = kOperators.single[static_cast<unsigned char>(current_)];
    // An invalid byte is not consumed, so the returned End stays on that byte's line and column.
    if (kind == TokenKind::End) {
        Token end = makeToken(TokenKind::End, {});
        if (diagnostics_)
            diagnostics_->invalidCharacter(end);
        else
            standardOutput().writeErrorLine("Invalid character\r\n");
        return end;
    }
    std::string text(1, current_);
    advance();
    return makeToken(kind, std::move(text));
}

// Skips white space and the // and /* */ comments (not #!) from the current
// byte, then classifies the run of word bytes that follows.
Token Lexer::peekWord() const {
    // The scan uses a local index, so no lexer state changes. The token's line and column are the
    // current ones, not those of the peeked word.
    size_t at = position_;
    for (;;) {
        char c = byteAt(at);
        if (isSpace(c)) {
            ++at;
        } else if (c == '/' && byteAt(at + 1) == '/') {
            while (byteAt(at) != '\0' && byteAt(at) != '\n')
                ++at;
            // This steps over the newline only when one is there.
            if (byteAt(at) != '\0') ++at;
        } else if (c == '/' && byteAt(at + 1) == '*') {
            at += 2;
            while (byteAt(at) != '\0' && !(byteAt(at) == '*' && byteAt(at + 1) == '/'))
                ++at;
            // The clamp stops an unterminated block comment at the end of the text.
            at = std::min(at + 2, source_.size());
        } else {
            break;
        }
    }
    size_t start = at;
    while (isWordByte(byteAt(at)))
        ++at;
    // The text is empty when the next byte starts no word.
    std::string_view word = std::string_view(source_).substr(start, at - start);
    const ReservedWord* reserved = findReservedWord(word);
    return makeToken(reserved ? reserved->kind : TokenKind::Identifier, std::string(word));
}

} // namespace vorn
