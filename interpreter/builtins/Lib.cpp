/*
 * Resolves member names to method codes by scanning the list in MethodCodes.def, and builds once
 * per process, for each code, the rows that strings, arrays and dictionaries serve, taking each
 * library's row and whether it only reads numbers.
 */
#include "builtins/Lib.h"

#include <array>
#include <string>
#include <utility>

namespace vorn {

MethodCode methodCodeOf(std::string_view name) {
    static constexpr std::pair<std::string_view, MethodCode> kNames[] = {
#define METHOD(method, code) {#method, MethodCode::method},
#include "builtins/MethodCodes.def"
#undef METHOD
    };
    // A linear scan where the first matching name wins; a name not in the list gives Unknown.
    for (const auto& [text, code] : kNames)
        if (text == name) return code;
    return MethodCode::Unknown;
}

const TableRows& tableRowsOf(MethodCode code) {
    static const std::array<TableRows, kMethodCodeCount> all = [] {
        std::array<TableRows, kMethodCodeCount> tables{};
        for (int i = 0; i < kMethodCodeCount; ++i) {
            auto method = static_cast<MethodCode>(i);
            auto fill = [&](ValueType kind, const MethodRow* row, bool reads) {
                tables[i].rows[static_cast<size_t>(kind)] = row;
                // A row counts as a reader only when its library's readsNumber says so; otherwise
                // readers stays null for that kind.
                if (reads) tables[i].readers[static_cast<size_t>(kind)] = row;
            };
            fill(ValueType::String, Lib_String::row(method), Lib_String::readsNumber(method));
            fill(ValueType::Array, Lib_Array::row(method), Lib_Array::readsNumber(method));
            fill(ValueType::Dict, Lib_Dict::row(method), Lib_Dict::readsNumber(method));
        }
        return tables;
    }();
    static const TableRows none;
    // Unknown is -1, so as a size_t it fails the bound check and gets the empty `none` rows.
    auto index = static_cast<size_t>(static_cast<int32_t>(code)); // Unknown wraps past the end
    return index < all.size() ? all[index] : none;
}

bool Lib::memberNotFound(std::string_view name) {
    message_.assign("member ");
    message_.append(name);
    message_.append(" not found.\r\n");
    return false;
}

} // namespace vorn
