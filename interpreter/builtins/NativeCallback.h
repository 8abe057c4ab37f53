// The callback entry that native code calls to run a script function.
#pragma once

#include "vorn_native.h"

namespace vorn {

// Slot 0: the pointer of a script function as _calllib passed it; the other
// slots: its arguments. Runs the function in a fresh interpreter that shares
// the main program's globals; may be called on any thread. Always returns 0.
extern "C" int nativeCallback(ParamBlock* block);

class Interpreter;

// Called by _calllib before it hands the callback entry out: remembers the
// main program's globals dictionary while that program's own thread can read
// it safely, for callbacks that arrive on other threads.
void rememberMainGlobals(Interpreter& interpreter);

} // namespace vorn
