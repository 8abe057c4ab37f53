// Hover: built-ins, methods and library functions from the table, and the
// script's own functions, classes and variables from the analysis.
#include "Features.h"

namespace vorn::lsp {
namespace {

std::string describe(const ApiEntry& entry) {
    return "```vorn\n" + entry.signature + "\n```\n" + entry.description + " *(" + groupTitle(entry.group) + ")*";
}

std::string describe(const Definition& definition) {
    const TextPositions& positions = definition.file->positions();
    int64_t line = positions.positionOf(definition.nameStart, PositionEncoding::Utf8).line + 1;
    return "```vorn\n" + definition.detail + "\n```\nDefined in " + definition.file->path() + " line " +
           std::to_string(line);
}

void append(std::string& text, const std::string& part) {
    if (!text.empty()) text += "\n\n---\n\n";
    text += part;
}

} // namespace

// Whether the string token at `index` is the first argument of _fun.
bool isLibraryName(const std::vector<SourceToken>& tokens, size_t index) {
    return index >= 2 && tokens[index].kind == TokenKind::StringLiteral && tokens[index - 1].kind == TokenKind::LParen &&
           tokens[index - 2].kind == TokenKind::BuiltinName && tokens[index - 2].text == "_fun";
}

std::string hoverText(const Analysis& analysis, size_t offset) {
    const auto& tokens = analysis.document().tokens();
    long at = analysis.document().indexAt(offset);
    if (at < 0) return {};
    size_t index = size_t(at);
    const SourceToken& token = tokens[index];
    const ApiTable& table = ApiTable::instance();
    std::string text;
    if (token.kind == TokenKind::BuiltinName) {
        if (const ApiEntry* entry = table.find(ApiGroup::Builtin, token.text)) text = describe(*entry);
        return text;
    }
    if (isLibraryName(tokens, index)) {
        if (const ApiEntry* entry = table.find(ApiGroup::Library, token.text)) text = describe(*entry);
        return text;
    }
    if (token.kind != TokenKind::Identifier) return {};
    if (index > 0 && tokens[index - 1].kind == TokenKind::Dot) {
        for (const ApiEntry* entry : table.methodsNamed(token.text))
            append(text, describe(*entry));
        for (const Definition* definition : analysis.definitionsOf("." + token.text))
            append(text, describe(*definition));
        return text;
    }
    std::string key = analysis.keyAt(offset);
    if (key.empty()) return {};
    for (const Definition* definition : analysis.definitionsOf(key))
        append(text, describe(*definition));
    return text;
}

} // namespace vorn::lsp
