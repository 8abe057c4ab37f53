// _loadlib, _freelib and _calllib: native libraries loaded and called by
// scripts. Arguments and results cross in parameter blocks that the library
// itself builds and frees through its block functions (vorn_native.h).
#pragma once

#include "parser/SyntaxNode.h"
#include "values/Value.h"

namespace vorn {

class Interpreter;

void builtinLoadLib(Interpreter& interpreter, const BuiltinCallNode* node, Value& result);
void builtinFreeLib(Interpreter& interpreter, const BuiltinCallNode* node);
void builtinCallLib(Interpreter& interpreter, const BuiltinCallNode* node, Value& result);

} // namespace vorn
