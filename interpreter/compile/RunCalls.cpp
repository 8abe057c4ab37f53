// Calls of script functions and classes by name, compiled. A call whose
// arguments (and the defaults after them) fit on the native stack makes them
// there and hands them to the callee's frame as they are; any other binds them
// on the interpreter's argument stack (Interpreter::callFunction and
// createObject). `_len` of a local variable has a plain-number form here too.
#include "compile/CodeRunner.h"
#include "eval/Interpreter.h"

namespace vorn {

// Makes the arguments of a call of `definition` (the compiled `op`), one per
// parameter: the arguments as given, then (kDefaults) the defaults of the
// parameters after them, evaluated in the caller's frame; false, the error
// reported, when one has no value. `implicitParams` parameters have no entry
// in the defaults.
template <bool kDefaults>
bool CodeRunner::makeArguments(Interpreter& interpreter, const Op& op, const FunctionDefNode* definition,
                               size_t implicitParams, PendingArguments& arguments) {
    for (const Op* argument : op.list) {
        // An operator's plain number is what its value would be; a local
        // variable that is set is copied as its read gives it, without the
        // call.
        Number number;
        if (argument->numberValue() && !interpreter.stopped_ && argument->number(interpreter, *argument, number)) {
            number.store(arguments.makeNext());
            continue;
        }
        if (argument->code == OpCode::Local && !interpreter.stopped_) {
            const Value* variable = interpreter.slotValue(argument->slot, argument->name);
            if (!variable->isUndefined()) {
                Value& value = arguments.makeCopy(*variable);
                markLocalRead(value, argument->name);
                continue;
            }
        }
        Value& value = arguments.makeNext();
        argument->run(interpreter, *argument, value);
        if (value.isUndefined()) {
            interpreter.runtimeError("argument value error for " + definition->name + "\r\n", op.node->token);
            return false;
        }
    }
    if constexpr (kDefaults)
        for (size_t i = op.list.size(); i < definition->params.size(); ++i)
            if (!interpreter.defaultArgument(definition, i, implicitParams, op.node->token, arguments.makeNext()))
                return false;
    return true;
}

// A call of a script function by name with no more arguments than
// parameters, few enough for the native stack (the compiler chose this form):
// the arguments (and the defaults after them) are made there and taken over
// by the callee's frame as they are.
template <bool kDefaults>
void CodeRunner::callDirectly(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    const FunctionDefNode* callee = op.callee;
    if (!interpreter.enterCall(op.node->token)) return;
    PendingArguments arguments;
    size_t implicitParams = callee->params.size() - callee->defaults.size();
    if (!makeArguments<kDefaults>(interpreter, op, callee, implicitParams, arguments)) return;
    const CompiledBody& body = interpreter.compiledBody(callee);
    interpreter.beginCall<Interpreter::CallKind::Function>(body, arguments.data());
    arguments.handedOver();
    interpreter.finishCall<Interpreter::CallKind::Function>(callee, body, result);
}

void CodeRunner::call(Interpreter& interpreter, const Op& op, Value& result) {
    callDirectly<false>(interpreter, op, result);
}

void CodeRunner::callWithDefaults(Interpreter& interpreter, const Op& op, Value& result) {
    callDirectly<true>(interpreter, op, result);
}

// `Class(args)`: the object made as callDirectly calls a function, when the
// arguments fit on the native stack; otherwise createObject binds them.
void CodeRunner::construct(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    const FunctionDefNode* definition = op.callee;
    if (definition->params.size() > InlineArguments::kCapacity || op.list.size() > definition->params.size()) {
        interpreter.createObject(definition, static_cast<const CallNode*>(op.node)->args, op.node->token, result,
                                 &op.list);
        return;
    }
    if (!interpreter.enterCall(op.node->token)) return;
    PendingArguments arguments;
    if (!makeArguments<true>(interpreter, op, definition, 0, arguments)) return;
    const CompiledBody& body = interpreter.compiledBody(definition);
    interpreter.beginCall<Interpreter::CallKind::Class>(body, arguments.data());
    arguments.handedOver();
    interpreter.finishCall<Interpreter::CallKind::Class>(definition, body, result);
}

// What lengthOf gives for a set variable that holds something with a length;
// false for anything else, which the general way reports.
bool CodeRunner::numberLength(Interpreter& interpreter, const Op& op, Number& out) {
    const Value* variable = interpreter.slotValue(op.right->slot, op.right->name);
    switch (variable->type()) {
    case ValueType::Array: {
        const ArrayStorage* items = variable->array();
        out = Number::integer(items ? static_cast<int32_t>(items->items.size()) : 0);
        return true;
    }
    case ValueType::Dict: {
        const DictStorage* entries = variable->dict();
        out = Number::integer(entries ? static_cast<int32_t>(entries->entries.size()) : 0);
        return true;
    }
    case ValueType::String: out = Number::integer(static_cast<int32_t>(variable->str().size())); return true;
    default: return false;
    }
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
