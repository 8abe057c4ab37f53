// The built-in dispatcher: evaluates a call of one of the reserved built-in
// names (print, _len, _fun, ...) into `result`.
#pragma once

#include "parser/SyntaxNode.h"
#include "values/Value.h"

namespace vorn {

class Interpreter;

void callBuiltin(Interpreter& interpreter, const BuiltinCallNode* node, Value& result);

// _len of an evaluated argument: its element, entry or byte count, or the
// error reported at `token`.
void lengthOf(Interpreter& interpreter, const Value& argument, const Token& token, Value& result);

} // namespace vorn
