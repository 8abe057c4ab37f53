// The built-in dispatcher: evaluates a call of one of the reserved built-in
// names (print, _len, _fun, ...) into `result`.
#pragma once

#include "parser/SyntaxNode.h"
#include "values/Value.h"

namespace vorn {

class Interpreter;

void callBuiltin(Interpreter& interpreter, const BuiltinCallNode* node, Value& result);

} // namespace vorn
