// _loadlib, _freelib and _calllib: native libraries loaded and called by
// scripts. Arguments and results cross in parameter blocks that the library
// itself builds and frees through its block functions (vorn_native.h).
#pragma once

#include "builtins/Builtins.h"
#include "values/Value.h"

namespace vorn {

class Interpreter;

void builtinLoadLib(Interpreter& interpreter, const BuiltinArguments& arguments, Value& result);
void builtinFreeLib(Interpreter& interpreter, const BuiltinArguments& arguments);
void builtinCallLib(Interpreter& interpreter, const BuiltinArguments& arguments, Value& result);

} // namespace vorn
