// Handlers of compiled statements. As in the tree walker, `break`, `continue`
// and `return` only set the result's signal; each enclosing construct looks at
// it after every statement.
#include "compile/CodeRunner.h"
#include "eval/Interpreter.h"
#include "values/NumberOps.h"
#include "values/Storage.h"

namespace vorn {
namespace {

bool isLoopSignal(const Value& value) {
    return value.signal() == ControlSignal::Break || value.signal() == ControlSignal::Continue;
}

void run(Interpreter& interpreter, const Op* op, Value& result) { interpreter.runStatement(*op, result); }

// Evaluates a condition into `result` and tests it.
bool holds(Interpreter& interpreter, const Op* condition, Value& result) {
    Number number;
    if (condition->number && !interpreter.stopped() && condition->number(interpreter, *condition, number)) {
        result.reset();
        return number.isTrue();
    }
    run(interpreter, condition, result);
    return isTrue(result);
}

// Runs a branch; true when a signal ended it early (left in result).
bool runBranch(Interpreter& interpreter, const std::vector<const Op*>& statements, Value& result) {
    for (const Op* statement : statements) {
        run(interpreter, statement, result);
        if (result.signal() != ControlSignal::None && result.signal() != ControlSignal::OperandError) return true;
    }
    return false;
}

// The body of a loop: false when the loop must end (break, or return left in
// the result); a continue just ends this pass.
bool loopPass(Interpreter& interpreter, const std::vector<const Op*>& body, Value& result) {
    for (const Op* statement : body) {
        run(interpreter, statement, result);
        switch (result.signal()) {
        case ControlSignal::None:
        case ControlSignal::OperandError: continue;
        case ControlSignal::Continue: return true;
        case ControlSignal::Break: result.reset(); return false;
        case ControlSignal::Return: return false;
        }
    }
    return true;
}

} // namespace

void CodeRunner::storedValue(Interpreter& interpreter, const SyntaxNode* node, const Op& op, Value& result) {
    Number number;
    if (node->kind == NodeKind::BinaryOp && op.number && op.number(interpreter, op, number)) {
        result.reset();
        number.store(result);
        return;
    }
    run(interpreter, &op, result);
}

void CodeRunner::assignLocal(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    Number number;
    if (op.numericStore && op.right->number(interpreter, *op.right, number)) {
        storeNumber(interpreter, op, number);
        return;
    }
    assignValue(interpreter, op, result);
}

// The plain number of an operator stored in place, as the new plain number
// it is.
void CodeRunner::storeNumber(Interpreter& interpreter, const Op& op, const Number& number) {
    Value* variable = interpreter.slotValue(op.slot, op.name);
    if (!variable) variable = &interpreter.localForStore(op.slot, static_cast<const AssignNode*>(op.node)->target);
    number.store(*variable);
    variable->clearAttrs();
    variable->clearPath();
    variable->setSignal(ControlSignal::None);
}

// The value of the right side, whatever it is, stored into the local.
[[gnu::noinline]] void CodeRunner::assignValue(Interpreter& interpreter, const Op& op, Value& result) {
    auto* assign = static_cast<const AssignNode*>(op.node);
    run(interpreter, op.right, result);
    result.clearPath();
    Value* variable = interpreter.slotValue(op.slot, op.name);
    *(variable ? variable : &interpreter.localForStore(op.slot, assign->target)) = std::move(result);
    result.reset();
}

void CodeRunner::assignElement(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    auto* assign = static_cast<const AssignNode*>(op.node);
    if (!(op.borrowLeft && storeIntoLocal(interpreter, op, result)) &&
        !interpreter.assignElementDirectly(assign, result, op.left, op.right))
        interpreter.assignElement(assign, result);
    result.reset();
}

// `local[key] = value` on an array, or `local.field = value` on an object
// whose field may be stored without a check: what assignElementDirectly
// does, with the variable found by its slot and the element stored in place.
// False (having evaluated nothing) for any other kind of variable.
bool CodeRunner::storeIntoLocal(Interpreter& interpreter, const Op& op, Value& result) {
    if (op.key) return storeField(interpreter, op, result);
    auto* assign = static_cast<const AssignNode*>(op.node);
    Value* root = interpreter.slotValue(op.slot, op.name);
    if (!root || !root->is(ValueType::Array)) return false;
    Value key;
    op.left->run(interpreter, *op.left, key);
    key.clearPath();
    storedValue(interpreter, assign->value, *op.right, result);
    result.clearPath();
    // The value may have changed the variable: it is looked at again.
    root = interpreter.slotValue(op.slot, op.name);
    ArrayStorage* items = root ? root->array() : nullptr;
    if (items && key.is(ValueType::Int) && key.intValue() >= 0 &&
        static_cast<size_t>(key.intValue()) < items->items.size()) {
        items->items[static_cast<size_t>(key.intValue())] = result;
        return true;
    }
    PathKeys keys(1);
    keys[0] = &key;
    interpreter.assignLocalRoot(op.name, keys, result, assign->token);
    return true;
}

// `local.field = value`: through `self` the field is made when absent; through
// any other variable it must exist and be defined. An operator's plain number
// (Op::numericStore) changes nothing on the way: it goes straight into the
// field, as the plain value the general way would store.
bool CodeRunner::storeField(Interpreter& interpreter, const Op& op, Value& result) {
    Value* root = interpreter.slotValue(op.slot, op.name);
    DictStorage* fields = root && root->is(ValueType::Class) ? root->dict() : nullptr;
    if (!fields) return false;
    Number number;
    if (!op.numericStore || !op.right->number(interpreter, *op.right, number))
        return storeFieldValue(interpreter, op, *fields, result);
    Value* field = interpreter.memberCache_.find(op.site, *fields, *op.key);
    if (!field) {
        if (op.name != kSelfNameId) return false;
        field = &fields->entryFor(*op.key);
    } else if (field->isUndefined() && op.name != kSelfNameId) {
        return false;
    }
    number.store(*field);
    field->clearAttrs();
    field->clearPath();
    field->setSignal(ControlSignal::None);
    return true;
}

// storeField for a value of any kind, evaluated after the field is checked.
[[gnu::noinline]] bool CodeRunner::storeFieldValue(Interpreter& interpreter, const Op& op, DictStorage& fields,
                                                   Value& result) {
    auto* assign = static_cast<const AssignNode*>(op.node);
    if (op.name != kSelfNameId) {
        const Value* field = interpreter.memberCache_.find(op.site, fields, *op.key);
        if (!field || field->isUndefined()) return false;
    }
    // A plain-number form has just been tried.
    if (op.numericStore)
        run(interpreter, op.right, result);
    else
        storedValue(interpreter, assign->value, *op.right, result);
    result.clearPath();
    // The value may have changed the variable: it is looked at again.
    Value* root = interpreter.slotValue(op.slot, op.name);
    if (root && root->is(ValueType::Class) && root->dict()) {
        DictStorage& object = *root->dict();
        Value* field = interpreter.memberCache_.find(op.site, object, *op.key);
        (field ? *field : object.entryFor(*op.key)) = result;
        return true;
    }
    PathKeys keys(1);
    keys[0] = op.key;
    interpreter.assignLocalRoot(op.name, keys, result, assign->token);
    return true;
}

// `s = s + x` where `x` changes no variable: a string that `s` alone holds is
// appended to in place, by the tree walker; anything else is an ordinary
// assignment.
void CodeRunner::appendLocal(Interpreter& interpreter, const Op& op, Value& result) {
    const Value* variable = interpreter.slotValue(op.slot, op.name);
    if (variable && variable->is(ValueType::String) && variable->ownsStringAlone()) {
        interpreter.evaluate(op.node, result);
        return;
    }
    assignLocal(interpreter, op, result);
}

void CodeRunner::block(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    for (const Op* statement : op.list) {
        run(interpreter, statement, result);
        if (isLoopSignal(result))
            interpreter.runtimeError("break/continue is not in loop", statement->node->token);
        else if (result.signal() == ControlSignal::Return)
            return;
    }
}

void CodeRunner::ifStatement(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    const std::vector<const Op*>& branch = holds(interpreter, op.left, result) ? op.list : op.other;
    if (runBranch(interpreter, branch, result)) return;
    result.reset();
}

void CodeRunner::whileStatement(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    for (;;) {
        if (!holds(interpreter, op.left, result)) break;
        if (!loopPass(interpreter, op.list, result)) return;
    }
    result.reset();
}

void CodeRunner::forStatement(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    for (const Op* statement : op.init) run(interpreter, statement, result);
    for (;;) {
        if (!holds(interpreter, op.left, result)) break;
        if (!loopPass(interpreter, op.list, result)) return;
        for (const Op* statement : op.other) run(interpreter, statement, result);
    }
    result.reset();
}

void CodeRunner::returnStatement(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    run(interpreter, op.left, result);
    result.setSignal(ControlSignal::Return);
}

void CodeRunner::breakStatement(Interpreter& interpreter, const Op&, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    result.setSignal(ControlSignal::Break);
}

void CodeRunner::continueStatement(Interpreter& interpreter, const Op&, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    result.setSignal(ControlSignal::Continue);
}

} // namespace vorn
