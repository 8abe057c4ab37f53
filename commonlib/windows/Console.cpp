// The console and keyboard exports on the Windows console: the cursor of the
// standard output console, keys from the run-time library's console reader,
// whose function and arrow keys already come as two codes (0 or 224, then the
// scan code).
#include "BlockIO.h"
#include "vorn_commonlib.h"

#include <windows.h>

#include <conio.h>

using namespace vorn::commonlib;

// Column and row count from 0; a slot that is not an integer gives -1, which
// the console rejects, so the cursor stays.
extern "C" ParamBlock* set_console_pos(ParamBlock* arguments) {
    return guarded([&]() -> ParamBlock* {
        if (!arguments || arguments->capacity != 2) return nullptr;
        std::optional<long long> column = intSlot(arguments, 0);
        std::optional<long long> row = intSlot(arguments, 1);
        COORD position;
        position.X = column ? static_cast<SHORT>(*column) : SHORT(-1);
        position.Y = row ? static_cast<SHORT>(*row) : SHORT(-1);
        SetConsoleCursorPosition(GetStdHandle(STD_OUTPUT_HANDLE), position);
        return integerResult(1);
    });
}

extern "C" ParamBlock* hide_console_cursor(ParamBlock*) {
    return guarded([]() -> ParamBlock* {
        CONSOLE_CURSOR_INFO cursor;
        cursor.dwSize = 8;
        cursor.bVisible = FALSE;
        SetConsoleCursorInfo(GetStdHandle(STD_OUTPUT_HANDLE), &cursor);
        return nullptr;
    });
}

extern "C" ParamBlock* is_keyboard_hit(ParamBlock*) {
    return guarded([]() -> ParamBlock* { return _kbhit() ? integerResult(1) : nullptr; });
}

// The first byte, taken as a signed byte, is the virtual-key code.
extern "C" ParamBlock* get_key_state(ParamBlock* arguments) {
    return guarded([&]() -> ParamBlock* {
        if (!arguments || arguments->capacity != 1) return nullptr;
        std::optional<std::string_view> name = stringSlot(arguments, 0);
        if (!name || name->empty()) return nullptr;
        return integerResult(GetKeyState(static_cast<signed char>((*name)[0])));
    });
}

// No result when there is nothing left to read (no console, input at its end).
extern "C" ParamBlock* get_char(ParamBlock*) {
    return guarded([]() -> ParamBlock* {
        int key = _getch();
        return key < 0 ? nullptr : integerResult(key);
    });
}
