// The answers to the language features, each computed from the analysis of
// the document asked about. Positions here are byte offsets in the document;
// the server turns them into protocol positions.
#pragma once

#include "Analysis.h"
#include "ApiTable.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vorn::lsp {

// Whether the string token at `index` is the first argument of _fun.
bool isLibraryName(const SourceFile& file, size_t index);

// Hover text (Markdown) for the name at `offset`; empty when there is none.
std::string hoverText(const Analysis& analysis, size_t offset);

struct CompletionCandidate {
    std::string label;
    int kind; // the protocol's CompletionItemKind
    std::string detail;
    std::string documentation;
};
std::vector<CompletionCandidate> completionsAt(const Analysis& analysis, size_t offset);

// The include path of an `#include "..."` string at `offset` as the parser
// resolved it (a file that exists), or empty.
std::string includedFileAt(const Analysis& analysis, size_t offset);

} // namespace vorn::lsp
