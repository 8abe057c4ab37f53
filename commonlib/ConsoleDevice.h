// The console as each system has it, behind the console and keyboard exports
// (ConsoleExports.cpp): Console.cpp serves a terminal, windows/Console.cpp the
// Windows console.
#pragma once

namespace vorn::commonlib {

// Moves the cursor to `column` and `row`, counted from 0; a position that the
// console cannot take (a negative one) leaves the cursor where it is.
void moveCursor(int column, int row);
void hideCursor();
// Whether a key is waiting to be read.
bool keyWaiting();
// The state of the key with the virtual-key code `virtualKey`, as the
// Windows console reports it (held down, toggled).
int keyState(int virtualKey);
// Waits for one key and gives its code, two-code keys as two calls; -1 at the
// end of standard input.
int waitForKey();

} // namespace vorn::commonlib
