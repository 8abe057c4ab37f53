// The console and keyboard exports: their arguments and results, over the
// console of the system (ConsoleDevice.h).
#include "BlockIO.h"
#include "ConsoleDevice.h"
#include "vorn_commonlib.h"

#include <cstdint>

using namespace vorn::commonlib;

// Column and row count from 0; a slot that is not an integer gives -1, which
// the console cannot take, so the cursor stays.
extern "C" ParamBlock* set_console_pos(ParamBlock* arguments) {
    return guarded([&]() -> ParamBlock* {
        if (!arguments || arguments->capacity != 2) return nullptr;
        std::optional<long long> column = intSlot(arguments, 0);
        std::optional<long long> row = intSlot(arguments, 1);
        moveCursor(column ? static_cast<int16_t>(*column) : -1, row ? static_cast<int16_t>(*row) : -1);
        return integerResult(1);
    });
}

extern "C" ParamBlock* hide_console_cursor(ParamBlock*) {
    return guarded([]() -> ParamBlock* {
        hideCursor();
        return nullptr;
    });
}

extern "C" ParamBlock* is_keyboard_hit(ParamBlock*) {
    return guarded([]() -> ParamBlock* { return keyWaiting() ? integerResult(1) : nullptr; });
}

// The first byte, taken as a signed byte, is the virtual-key code.
extern "C" ParamBlock* get_key_state(ParamBlock* arguments) {
    return guarded([&]() -> ParamBlock* {
        if (!arguments || arguments->capacity != 1) return nullptr;
        std::optional<std::string_view> name = stringSlot(arguments, 0);
        if (!name || name->empty()) return nullptr;
        return integerResult(keyState(static_cast<signed char>((*name)[0])));
    });
}

// Waits for one key; no result at the end of standard input.
extern "C" ParamBlock* get_char(ParamBlock*) {
    return guarded([]() -> ParamBlock* {
        int key = waitForKey();
        return key < 0 ? nullptr : integerResult(key);
    });
}
