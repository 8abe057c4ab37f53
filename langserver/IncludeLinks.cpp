// Following an include directive: from its path string to the file the
// parser read for it.
#include "Features.h"

namespace vorn::lsp {

// `#include "path"`: the file the parser read for it, if any.
std::string includedFileAt(const Analysis& analysis, size_t offset) {
    const auto& tokens = analysis.document().tokens();
    long at = analysis.document().indexAt(offset);
    if (at < 2) return {};
    size_t index = size_t(at);
    if (tokens[index].kind != TokenKind::StringLiteral || analysis.document().textOf(index - 1) != "include" ||
        tokens[index - 2].kind != TokenKind::Hash)
        return {};
    std::string written(analysis.document().textOf(index));
    for (const SourceFile* file : analysis.files()) {
        const std::string& path = file->path();
        if (path == written ||
            (path.size() > written.size() && path.compare(path.size() - written.size(), written.size(), written) == 0 &&
             path[path.size() - written.size() - 1] == '/'))
            return path;
    }
    return {};
}

} // namespace vorn::lsp
