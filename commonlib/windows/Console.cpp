// The Windows console: the cursor of the standard output console, keys from
// the run-time library's console reader, whose function and arrow keys
// already come as two codes (0 or 224, then the scan code).
#include "ConsoleDevice.h"

#include <windows.h>

#include <conio.h>

namespace vorn::commonlib {

void moveCursor(int column, int row) {
    COORD position;
    position.X = static_cast<SHORT>(column);
    position.Y = static_cast<SHORT>(row);
    SetConsoleCursorPosition(GetStdHandle(STD_OUTPUT_HANDLE), position);
}

void hideCursor() {
    CONSOLE_CURSOR_INFO cursor;
    cursor.dwSize = 8;
    cursor.bVisible = FALSE;
    SetConsoleCursorInfo(GetStdHandle(STD_OUTPUT_HANDLE), &cursor);
}

bool keyWaiting() {
    return _kbhit() != 0;
}

int keyState(int virtualKey) {
    return GetKeyState(virtualKey);
}

// Negative when there is nothing left to read (no console, input at its end).
int waitForKey() {
    return _getch();
}

} // namespace vorn::commonlib
