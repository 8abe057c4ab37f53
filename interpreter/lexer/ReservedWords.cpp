#include "lexer/ReservedWords.h"

#include <unordered_map>

namespace vorn {
namespace {

using WordTable = std::unordered_map<std::string_view, ReservedWord>;

// Keywords are the token kinds spelled with a letter; every built-in name is
// a BuiltinName token that remembers its place in the list.
WordTable buildTable() {
    WordTable table;
    auto addKeyword = [&table](TokenKind kind, std::string_view spelling) {
        char first = spelling.empty() ? '\0' : spelling.front();
        if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first == '_')
            table.emplace(spelling, ReservedWord{kind, -1});
    };
#define TOKEN(name, number, spelling) addKeyword(TokenKind::name, spelling);
#include "lexer/TokenKind.def"
#undef TOKEN
    int32_t index = 0;
#define BUILTIN(name, spelling) table.emplace(spelling, ReservedWord{TokenKind::BuiltinName, index++});
#include "lexer/BuiltinNames.def"
#undef BUILTIN
    return table;
}

} // namespace

const ReservedWord* findReservedWord(std::string_view word) {
    static const WordTable table = buildTable();
    auto found = table.find(word);
    return found == table.end() ? nullptr : &found->second;
}

} // namespace vorn
