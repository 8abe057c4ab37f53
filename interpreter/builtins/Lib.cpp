#include "builtins/Lib.h"

#include <string>
#include <utility>

namespace vorn {

MethodCode methodCodeOf(std::string_view name) {
    static constexpr std::pair<std::string_view, MethodCode> kNames[] = {
#define METHOD(method, code) {#method, MethodCode::method},
#include "builtins/MethodCodes.def"
#undef METHOD
    };
    for (const auto& [text, code] : kNames)
        if (text == name) return code;
    return MethodCode::Unknown;
}

bool Lib::memberNotFound(std::string_view name) {
    message_.assign("member ");
    message_.append(name);
    message_.append(" not found.\r\n");
    return false;
}

} // namespace vorn
