/*
 * Names token kinds for messages and keeps the one empty file name that tokens belonging to no
 * file share.
 */
#include "lexer/Token.h"

namespace vorn {

const char* tokenKindName(TokenKind kind) {
    switch (kind) {
#define TOKEN(name, number, spelling)                                                                        \
    case TokenKind::name:                                                                                    \
        return #name;
#include "lexer/TokenKind.def"
#undef TOKEN
    }
    // Reached only for a kind value outside the listed ones, such as a number cast to TokenKind.
    return "?";
}

const FileName& emptyFileName() {
    static const FileName instance = std::make_shared<const std::string>();
    return instance;
}

} // namespace vorn
