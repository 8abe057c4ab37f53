// Script threads and locks: _createthread, _createlock, _lock, _unlock.
//
// A script thread runs one function of the program in an interpreter of its
// own, starting from a snapshot of its creator's frames: scalars are copies,
// arrays, dictionaries, objects and the globals dictionary are shared.
// Threads cannot be joined; scripts wait for them through shared containers
// guarded by locks.
#pragma once

#include "builtins/Builtins.h"
#include "values/Value.h"

#include <cstddef>

namespace vorn {

class Interpreter;

void builtinCreateThread(Interpreter& interpreter, const BuiltinArguments& arguments, Value& result);
void builtinCreateLock(Interpreter& interpreter, Value& result);
void builtinLock(Interpreter& interpreter, const BuiltinArguments& arguments);
void builtinUnlock(Interpreter& interpreter, const BuiltinArguments& arguments);

// How many script threads are running now. The program that started them
// must not be released while any is.
size_t runningScriptThreads();

} // namespace vorn
