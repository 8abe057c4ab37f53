// Semantic tokens: every token of a text as the interpreter's lexer reads it,
// and the comments between them, each with a type from a fixed legend.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vorn::lsp {

struct SemanticToken {
    size_t start; // byte range in the text
    size_t end;
    int type; // index in semanticTokenTypes()
};

// The legend's token types, in the order their indices refer to.
const std::vector<std::string>& semanticTokenTypes();

// The tokens in text order. Punctuation (brackets, commas, semicolons) has
// no type and is left out.
std::vector<SemanticToken> semanticTokensOf(const std::string& text, const std::string& path);

} // namespace vorn::lsp
