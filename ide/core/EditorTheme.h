// How the editing component is styled: the word lists of the C-like lexer and
// the colours of the two themes, Classic (0) and Dark (anything else), as
// 0xRRGGBB values. Lexer style numbers: 1-3 comments, 4 numbers, 5 keywords,
// 6-7 strings and characters, 8 UUIDs, 9 preprocessor lines, 10 operators,
// 11 identifiers, 12 unterminated strings, 16 the second word list.
#pragma once

#include <cstdint>

namespace vorn::ide {

extern const char* const kKeywords;
extern const char* const kBuiltinNames;

struct ThemeColours {
    uint32_t defaultFore, defaultBack, keyword, builtin, string, preprocessor, comment, plain, caretLine, caret,
        selection;
    bool plainHasColour; // numbers, operators, identifiers: coloured, or the default
    bool darkFrame;      // the line-number margin a little lighter than the text's black
};

// The Dark theme's margin.
constexpr uint32_t kDarkMarginFore = 0x969696;
constexpr uint32_t kDarkMarginBack = 0x202020;

const ThemeColours& themeColours(int theme);

} // namespace vorn::ide
