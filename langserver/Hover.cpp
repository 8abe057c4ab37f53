// Hover: built-ins, methods and library functions from the table, and the
// script's own functions, classes and variables from the analysis.
#include "Features.h"

namespace vorn::lsp {
namespace {

// Markdown: the signature in a code block, then the description and the group title in italics.
std::string describe(const ApiEntry& entry) {
    return "```vorn\n" + entry.signature + "\n```\n" + entry.description + " *(" + groupTitle(entry.group) + ")*";
}

std::string describe(const Definition& definition) {
    const TextPositions& positions = definition.file->positions();
    // Adding 1 gives the 1-based line that editors display.
    int64_t line = positions.positionOf(definition.nameStart, PositionEncoding::Utf8).line + 1;
    return "```vorn\n" + definition.detail + "\n```\nDefined in " + definition.file->path() + " line " +
           std::to_string(line);
}

// Several matches are separated by a horizontal rule.
void append(std::string& text, const std::string& part) {
    if (!text.empty()) text += "\n\n---\n\n";
    text += part;
}

} // namespace

// Matches `_fun ( "..."`; index >= 2 keeps index - 2 in range.
bool isLibraryName(const SourceFile& file, size_t index) {
    const auto& tokens = file.tokens();
    return index >= 2 && tokens[index].kind == TokenKind::StringLiteral && tokens[index - 1].kind == TokenKind::LParen &&
           tokens[index - 2].kind == TokenKind::BuiltinName && file.textOf(index - 2) == "_fun";
}

std::string hoverText(const Analysis& analysis, size_t offset) {
    const SourceFile& file = analysis.document();
    const auto& tokens = file.tokens();
    long at = file.indexAt(offset);
    if (at < 0) return {};
    size_t index = size_t(at);
    const SourceToken& token = tokens[index];
    std::string name(file.textOf(token));
    const ApiTable& table = ApiTable::instance();
    std::string text;
    if (token.kind == TokenKind::BuiltinName) {
        if (const ApiEntry* entry = table.find(ApiGroup::Builtin, name)) text = describe(*entry);
        return text;
    }
    // A string is described only as _fun's first argument; strings elsewhere fall to the
    // identifier check and get nothing.
    if (isLibraryName(file, index)) {
        if (const ApiEntry* entry = table.find(ApiGroup::Library, name)) text = describe(*entry);
        return text;
    }
    if (token.kind != TokenKind::Identifier) return {};
    // The receiver's type is not known here, so every table method of that name is shown, followed
    // by every program method under the ".name" key.
    if (index > 0 && tokens[index - 1].kind == TokenKind::Dot) {
        for (const ApiEntry* entry : table.methodsNamed(name))
            append(text, describe(*entry));
        for (const Definition* definition : analysis.definitionsOf("." + name))
            append(text, describe(*definition));
        return text;
    }
    // Any other identifier is resolved through the analysis; a name with no key gets no hover.
    std::string key = analysis.keyAt(offset);
    if (key.empty()) return {};
    for (const Definition* definition : analysis.definitionsOf(key))
        append(text, describe(*definition));
    return text;
}

} // namespace vorn::lsp
