// Calls of script functions by name, compiled. A call whose arguments (and
// the defaults after them) fit on the native stack makes them there and hands
// them to the callee's frame as they are; any other binds them on the
// interpreter's argument stack (Interpreter::callFunction).
#include "compile/CodeRunner.h"
#include "eval/Interpreter.h"

namespace vorn {

// A call of a script function by name with no more arguments than
// parameters, few enough for the native stack (the compiler chose this form):
// the arguments, then (kDefaults) the defaults of the parameters after them,
// are evaluated there and taken over by the callee's frame as they are.
template <bool kDefaults>
void CodeRunner::callDirectly(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    const FunctionDefNode* callee = op.callee;
    if (!interpreter.enterCall(op.node->token)) return;
    PendingArguments arguments;
    for (const Op* argument : op.list) {
        Value& value = arguments.makeNext();
        // An operator's plain number is what its value would be.
        Number number;
        if (argument->numberValue && !interpreter.stopped_ && argument->number(interpreter, *argument, number)) {
            number.store(value);
            continue;
        }
        argument->run(interpreter, *argument, value);
        if (value.isUndefined()) {
            interpreter.runtimeError("argument value error for " + callee->name + "\r\n", op.node->token);
            return;
        }
        value.clearPath();
    }
    if constexpr (kDefaults) {
        size_t params = callee->params.size();
        for (size_t i = op.list.size(); i < params; ++i)
            if (!interpreter.defaultArgument(callee, i, params - callee->defaults.size(), op.node->token,
                                             arguments.makeNext()))
                return;
    }
    const CompiledBody& body = interpreter.compiledBody(callee);
    interpreter.enterFunction(body, arguments.data());
    arguments.handedOver();
    interpreter.runFunctionBody(body, result);
}

void CodeRunner::call(Interpreter& interpreter, const Op& op, Value& result) {
    callDirectly<false>(interpreter, op, result);
}

void CodeRunner::callWithDefaults(Interpreter& interpreter, const Op& op, Value& result) {
    callDirectly<true>(interpreter, op, result);
}

// The other calls of a script function by name: too many arguments, or
// parameters for the native stack; callFunction binds them.
void CodeRunner::callBound(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    interpreter.callFunction(op.callee, static_cast<const CallNode*>(op.node)->args, op.node->token, result,
                             &op.list);
}

} // namespace vorn
