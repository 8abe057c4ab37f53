// Global variables, calls of the functions variables hold, and the methods a
// class body defines, compiled.
#include "compile/CodeRunner.h"
#include "eval/Interpreter.h"

namespace vorn {

void CodeRunner::global(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    auto* name = static_cast<const NameNode*>(op.node);
    if (const Value* global = interpreter.findGlobal(op.name, name->name)) result = *global;
    if (result.isUndefined()) interpreter.runtimeError(name->name + " is undefined.\r\n", name->token);
    result.setNameAttr(op.name);
    result.setGlobalAttr(GlobalAttr::Yes);
}

// `name = value` for a global: a plain number, a string appended in place, or
// the value, stored into the globals dictionary.
void CodeRunner::assignGlobal(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    auto* node = static_cast<const AssignNode*>(op.node);
    auto* target = static_cast<const NameNode*>(node->target);
    Number number;
    if (node->value->kind == NodeKind::BinaryOp && op.right->number &&
        op.right->number(interpreter, *op.right, number))
        number.store(result);
    else if (interpreter.appendInPlace(node, target))
        return;
    else
        op.right->run(interpreter, *op.right, result);
    if (Value* global = interpreter.findGlobal(op.name, target->name))
        *global = std::move(result);
    else
        interpreter.writeGlobal(target->name, result);
    result.reset();
}

// A variable that holds a function or class is called through the ordinary
// call entries with the compiled arguments; anything else (no such variable,
// no function, an absent one) goes the way the tree walker reports it.
void CodeRunner::callValue(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    auto* name = static_cast<const NameNode*>(op.node);
    const Value* function =
        name->isGlobal ? interpreter.findGlobal(op.name, name->name) : interpreter.slotValue(op.slot, op.name);
    if (!function || !function->is(ValueType::Handle) || function->handleKind() != HandleKind::Function ||
        !function->handle() || function->funcType() == FuncType::Absent) {
        interpreter.evaluateName(name, result);
        return;
    }
    auto* definition = static_cast<const FunctionDefNode*>(function->handle());
    if (function->funcType() == FuncType::Class)
        interpreter.createObject(definition, name->args, name->token, result, &op.list);
    else
        interpreter.callFunction(definition, name->args, name->token, result, &op.list);
}

void CodeRunner::defineMethod(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    interpreter.bindMethod(static_cast<const FunctionDefNode*>(op.node), result);
}

} // namespace vorn
