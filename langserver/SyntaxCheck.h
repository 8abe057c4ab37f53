// The diagnostics of one document: the interpreter's lexer and parser run
// over it one top-level item at a time. For each item, and for what follows
// the items (`main`), the check keeps what the parser reported there and
// which names the item defined. After an edit inside one item only that item
// is parsed again, with the names the items before it defined, where the
// result cannot differ from a parse of the whole text: the item must end
// where it ended before, define the same names and include no file.
// Otherwise the whole text is parsed again.
#pragma once

#include "TextPositions.h"

#include "lexer/Token.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorn::lsp {

struct Diagnostic {
    size_t start; // byte range in the document
    size_t end;
    std::string message;
};

class SyntaxCheck {
  public:
    explicit SyntaxCheck(std::string path) : path_(std::move(path)) {}

    // Parses the whole text; `positions` are those of `text`.
    void checkAll(const std::string& text, const TextPositions& positions);
    // The same after bytes [start, end) of the text checked last were
    // replaced by `inserted` bytes, which made `text`.
    void checkEdit(const std::string& text, const TextPositions& positions, size_t start, size_t end,
                   size_t inserted);

    // As a parse of the whole text reports them: invalid characters first,
    // then the syntax errors in the order they were found.
    std::vector<Diagnostic> diagnostics() const;
    // Whether the last check parsed one item only.
    bool lastCheckWasPartial() const { return partial_; }

  private:
    struct Report {
        bool invalidCharacter;
        Diagnostic diagnostic;
    };
    using StaticNames = std::unordered_map<std::string, int>;
    // A top-level item, or what follows the items (the last region).
    struct Region {
        size_t start = 0;    // its first token
        size_t firstEnd = 0; // that token's end
        TokenKind firstKind = TokenKind::End;
        bool isItem = true;
        bool endsItems = false; // the items end after this one
        bool hasInclude = false;
        bool hasStatic = false;
        int mains = 0;                      // `main` tokens in it
        std::vector<std::string> functions; // the functions, classes and methods it added
        std::vector<std::string> globals;   // the global names it added
        StaticNames staticsAfter;           // the file's static names after it, when hasStatic
        std::vector<Report> reports;
    };

    bool checkPartly(const std::string& text, const TextPositions& positions, size_t start, size_t end,
                     size_t inserted);

    std::string path_;
    std::vector<Region> regions_;
    bool isProgram_ = false;   // the text has `main`; otherwise it is checked as an included file
    bool incremental_ = false; // whether the regions may be parsed one at a time
    size_t textSize_ = 0;
    size_t endOfTokens_ = 0;  // where the lexer stopped
    size_t includeStart_ = 0; // the first include directive, where errors of included files are shown
    size_t includeEnd_ = 0;
    bool partial_ = false;
};

} // namespace vorn::lsp
