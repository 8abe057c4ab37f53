// Calls of built-ins, compiled: the built-in is the one the tree walker calls,
// handed the compiled forms of its arguments, which it evaluates as it needs
// them, left to right.
#include "builtins/Builtins.h"
#include "compile/CodeRunner.h"
#include "eval/Interpreter.h"

namespace vorn {

void CodeRunner::builtinCall(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    callBuiltin(interpreter, BuiltinArguments(static_cast<const BuiltinCallNode*>(op.node), &op.list), result);
}

} // namespace vorn
