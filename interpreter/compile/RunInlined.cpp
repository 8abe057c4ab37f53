// Calls of small functions compiled into the caller (Compiler's inlineCall):
// the callee's returned expression reads the caller's arguments in place of
// its parameters. Only its plain number is taken, which has no effect and
// reports nothing; anything else (no plain number, a call that would fail for
// the depth of calls or of the native stack) makes the call, which reports as
// always.
#include "compile/CodeRunner.h"
#include "eval/Interpreter.h"
#include "platform/Stack.h"

namespace vorn {

bool CodeRunner::numberInlined(Interpreter& interpreter, const Op& op, Number& out) {
    if (interpreter.stopped_ || stackBelow(interpreter.stackLimit_) ||
        interpreter.depth_ >= Interpreter::kMaxCallDepth)
        return false;
    return op.right->number(interpreter, *op.right, out);
}

void CodeRunner::inlineCall(Interpreter& interpreter, const Op& op, Value& result) {
    Number number;
    if (!numberInlined(interpreter, op, number)) return call(interpreter, op, result);
    result.reset();
    number.store(result);
}

} // namespace vorn
