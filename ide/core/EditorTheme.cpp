/*
 * Supplies the lexer's two word lists and the two colour sets chosen by theme number.
 */
#include "EditorTheme.h"

namespace vorn::ide {

const char* const kKeywords =
    "break class continue return else false for if self true null while func main static global";
const char* const kBuiltinNames = "_input _getargv _copy _loadlib _freelib _calllib _createthread _createlock _lock "
                                  "_unlock _fun _len _type _int _float _str print sprintf printf ";

namespace {

// The values follow the field order of ThemeColours. Classic turns off both trailing flags, and
// Dark turns on both.
constexpr ThemeColours kClassic{0x000000, 0xFFFFFF, 0x0000FF, 0x800080, 0xA31515, 0x808080, 0x008000,
                                0x000000, 0xFFFFB0, 0x000000, 0xC0C0C0, false,    false};
constexpr ThemeColours kDark{0x808080, 0x000000, 0x00FFFF, 0xFFA500, 0xFA8072, 0xD3D3D3, 0x7FFF00,
                             0xFFFFFF, 0x505050, 0xFFFFFF, 0x0080FF, true,     true};

} // namespace

const ThemeColours& themeColours(int theme) {
    // Any theme other than 0, negative numbers included, gives Dark.
    return theme == 0 ? kClassic : kDark;
}

} // namespace vorn::ide
