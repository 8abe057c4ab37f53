// Handlers of compiled statements. As in the tree walker, `break`, `continue`
// and `return` only set the result's signal; each enclosing construct looks at
// it after every statement.
#include "compile/CodeRunner.h"
#include "eval/Interpreter.h"
#include "platform/ScriptTurn.h"
#include "values/NumberOps.h"
#include "values/Storage.h"

#include <new>
#include <type_traits>

namespace vorn {
namespace {

bool isLoopSignal(const Value& value) {
    return value.signal() == ControlSignal::Break || value.signal() == ControlSignal::Continue;
}

void run(Interpreter& interpreter, const Op* op, Value& result) { interpreter.runStatement(*op, result); }

// Two INTs compared by the operator `op`.
bool compareInts(TokenKind op, int32_t a, int32_t b) {
    switch (op) {
    case TokenKind::Less: return a < b;
    case TokenKind::LessEqual: return a <= b;
    case TokenKind::Greater: return a > b;
    case TokenKind::GreaterEqual: return a >= b;
    case TokenKind::Equal: return a == b;
    default: return a != b;
    }
}

// Runs a branch; true when a signal ended it early (left in result).
// Made into each statement that runs one, as the loop passes below.
[[gnu::always_inline]] inline bool runBranch(Interpreter& interpreter,
                                             const std::vector<const Op*>& statements, Value& result) {
    for (const Op* statement : statements) {
        run(interpreter, statement, result);
        if (result.signal() == ControlSignal::None) [[likely]]
            continue;
        if (result.signal() != ControlSignal::OperandError) return true;
    }
    return false;
}

// The body of a loop: false when the loop must end (break, or return left in
// the result); a continue just ends this pass. Most statements leave no
// signal: that is the one test made after each. Made into each loop.
[[gnu::always_inline]] inline bool loopPass(Interpreter& interpreter, const std::vector<const Op*>& body,
                                            Value& result) {
    offerTurn(); // no reference into storage is held here
    interpreter.chargeStep();
    for (const Op* statement : body) {
        run(interpreter, statement, result);
        if (result.signal() == ControlSignal::None) [[likely]]
            continue;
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

// The plain number of an operator stored in place, as the new plain number
// it is (no name attribute or signal).
inline void CodeRunner::storeNumber(Interpreter& interpreter, const Op& op, const Number& number) {
    number.assignTo(*interpreter.slotValue(op.slot, op.name));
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

// The value of the right side, whatever it is, stored into the local. A
// local's value is copied straight across, with the attributes its read
// gives it.
[[gnu::noinline]] void CodeRunner::assignValue(Interpreter& interpreter, const Op& op, Value& result) {
    if (const Op& value = *op.right; value.code == OpCode::Local) {
        const Value& source = *interpreter.slotValue(value.slot, value.name);
        if (!source.isUndefined()) {
            copyLocalRead(*interpreter.slotValue(op.slot, op.name), source, value.name);
            return;
        }
    }
    run(interpreter, op.right, result);
    *interpreter.slotValue(op.slot, op.name) = std::move(result);
    result.reset();
}

// `x = x op literal` (`i++`, `n -= 2`): a plain number is read and replaced
// where it lives; anything else is assigned as `appendLocal` or `assignLocal`
// would.
template <TokenKind kOp>
void CodeRunner::updateLocal(Interpreter& interpreter, const Op& op, Value& result) {
    // An INT variable and amount, and a result that holds nothing (UNDEFINED
    // as most statements leave it): neither has anything to
    // release, so both are written over in place, a way that calls nothing
    // and needs no stack frame.
    Value& variable = *interpreter.slotValue(op.slot, op.name);
    const Value& amount = op.right->right->constant;
    Number number;
    if (variable.is(ValueType::Int) && amount.is(ValueType::Int) && result.isUndefined() && !interpreter.stopped_ &&
        intOperation(kOp, variable.intValue(), amount.intValue(), number)) {
        new (&result) Value();
        new (&variable) Value(number.i);
        return;
    }
    updateGenerally<kOp>(interpreter, op, result);
}

template <TokenKind kOp>
[[gnu::noinline]] void CodeRunner::updateGenerally(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    Value& variable = *interpreter.slotValue(op.slot, op.name);
    Number number;
    if (valueOperation<kOp>(variable, op.right->right->constant, number)) {
        number.assignTo(variable);
        return;
    }
    if constexpr (kOp == TokenKind::Plus)
        appendLocal(interpreter, op, result);
    else
        assignValue(interpreter, op, result);
}

OpHandler CodeRunner::updateHandler(TokenKind op) {
    switch (op) {
    case TokenKind::Plus: return updateLocal<TokenKind::Plus>;
    case TokenKind::Minus: return updateLocal<TokenKind::Minus>;
    case TokenKind::Star: return updateLocal<TokenKind::Star>;
    case TokenKind::Slash: return updateLocal<TokenKind::Slash>;
    case TokenKind::Percent: return updateLocal<TokenKind::Percent>;
    default: return nullptr;
    }
}

// `local[index] = value` on an array, with an index that is a plain INT in
// range and a value that is a local variable or an operator's plain number:
// the element is replaced where it lives by what the ordinary store would
// put there (a local's value keeps its attributes and takes its name). False,
// having changed nothing, for anything else.
bool CodeRunner::storeElementDirectly(Interpreter& interpreter, const Op& op) {
    if (op.key || !op.left->number) return false;
    ArrayStorage* items = interpreter.slotValue(op.slot, op.name)->array();
    if (!items) return false;
    const Op& key = *op.left;
    Number index;
    bool plain = key.code == OpCode::Local ? numberFromValue(interpreter.slotValue(key.slot, key.name), index)
                                  : key.number(interpreter, key, index);
    if (!plain || index.isFloat || index.i < 0 || static_cast<size_t>(index.i) >= items->items.size())
        return false;
    Value& element = items->items[static_cast<size_t>(index.i)];
    const Op& value = *op.right;
    if (value.code == OpCode::Local) {
        const Value& variable = *interpreter.slotValue(value.slot, value.name);
        if (variable.isUndefined()) return false;
        copyLocalRead(element, variable, value.name);
        return true;
    }
    if (value.code == OpCode::Constant) {
        element = value.constant;
        return true;
    }
    Number number;
    if (!op.numericStore || !value.number(interpreter, value, number)) return false;
    number.assignTo(element);
    return true;
}

void CodeRunner::assignElement(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    if (op.borrowLeft && storeElementDirectly(interpreter, op)) return;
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
    if (!root->is(ValueType::Array)) return false;
    Value key;
    op.left->run(interpreter, *op.left, key);
    storedValue(interpreter, assign->value, *op.right, result);
    // The value may have changed the variable: it is looked at again.
    root = interpreter.slotValue(op.slot, op.name);
    ArrayStorage* items = root->array();
    if (items && key.is(ValueType::Int) && key.intValue() >= 0 &&
        static_cast<size_t>(key.intValue()) < items->items.size()) {
        items->items[static_cast<size_t>(key.intValue())] = result;
        return true;
    }
    interpreter.assignLocalRoot(op.name, {&key, 1}, result, assign->token);
    return true;
}

// `local.field = value`: through `self` the field is made when absent; through
// any other variable it must exist and be defined. An operator's plain number
// (Op::numericStore) changes nothing on the way: it goes straight into the
// field, as the plain value the general way would store.
bool CodeRunner::storeField(Interpreter& interpreter, const Op& op, Value& result) {
    Value* root = interpreter.slotValue(op.slot, op.name);
    DictStorage* fields = root->objectStorage();
    if (!fields) return false;
    Number number;
    if (!op.numericStore || !op.right->number(interpreter, *op.right, number))
        return storeFieldValue(interpreter, op, *fields, result);
    Value* field = interpreter.memberCache_.field(op.site, *fields, *op.key);
    if (!field) {
        if (op.name != kSelfNameId) return false;
        field = &interpreter.memberCache_.made(op.site, *fields, *op.key);
    } else if (field->isUndefined() && op.name != kSelfNameId) {
        return false;
    }
    number.assignTo(*field);
    return true;
}

// storeField for a value of any kind, evaluated after the field is checked.
[[gnu::noinline]] bool CodeRunner::storeFieldValue(Interpreter& interpreter, const Op& op, DictStorage& fields,
                                                   Value& result) {
    auto* assign = static_cast<const AssignNode*>(op.node);
    if (op.name != kSelfNameId) {
        const Value* field = interpreter.memberCache_.field(op.site, fields, *op.key);
        if (!field || field->isUndefined()) return false;
    }
    // A plain-number form has just been tried.
    if (op.numericStore)
        run(interpreter, op.right, result);
    else
        storedValue(interpreter, assign->value, *op.right, result);
    // The value may have changed the variable: it is looked at again.
    Value* root = interpreter.slotValue(op.slot, op.name);
    if (DictStorage* object = root->objectStorage()) {
        Value* field = interpreter.memberCache_.field(op.site, *object, *op.key);
        (field ? *field : interpreter.memberCache_.made(op.site, *object, *op.key)) = result;
        return true;
    }
    interpreter.assignLocalRoot(op.name, {op.key, 1}, result, assign->token);
    return true;
}

inline bool CodeRunner::holds(Interpreter& interpreter, const Op& condition, Value& result) {
    if (condition.localTest && !interpreter.stopped_) {
        const Value& left = *interpreter.slotValue(condition.left->slot, condition.left->name);
        const Op& rightOp = *condition.right;
        const Value& right =
            rightOp.code == OpCode::Local ? *interpreter.slotValue(rightOp.slot, rightOp.name) : rightOp.constant;
        if (left.is(ValueType::Int) && right.is(ValueType::Int)) {
            result.reset();
            return compareInts(condition.op, left.intValue(), right.intValue());
        }
    }
    return testCondition(interpreter, condition, result);
}

inline bool CodeRunner::testCondition(Interpreter& interpreter, const Op& condition, Value& result) {
    Number number;
    if (condition.number && !interpreter.stopped_ && condition.number(interpreter, condition, number)) {
        result.reset();
        return number.isTrue();
    }
    run(interpreter, &condition, result);
    return isTrue(result);
}

void CodeRunner::step(Interpreter& interpreter, const Op& step, Value& result) {
    if (step.code == OpCode::UpdateLocal && step.right->op == TokenKind::Plus && !interpreter.stopped_) {
        Value& variable = *interpreter.slotValue(step.slot, step.name);
        const Value& amount = step.right->right->constant;
        if (variable.is(ValueType::Int) && amount.is(ValueType::Int)) {
            result.reset();
            variable.assignInt(static_cast<int32_t>(static_cast<uint32_t>(variable.intValue()) +
                                                    static_cast<uint32_t>(amount.intValue())));
            return;
        }
    }
    run(interpreter, &step, result);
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
    const std::vector<const Op*>& branch = holds(interpreter, *op.left, result) ? op.list : op.other;
    if (runBranch(interpreter, branch, result)) return;
    result.reset();
}

void CodeRunner::whileStatement(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    for (;;) {
        if (!holds(interpreter, *op.left, result)) break;
        if (!loopPass(interpreter, op.list, result)) return;
    }
    result.reset();
}

// A localTest condition of a loop: while both sides are INTs the comparison,
// fixed when compiling, is made here as holds makes it.
template <TokenKind kCompare>
inline bool CodeRunner::localTestHolds(Interpreter& interpreter, const Op& condition, Value& result) {
    const Op& limit = *condition.right;
    const Value& left = *interpreter.slotValue(condition.left->slot, condition.left->name);
    const Value& right = limit.code == OpCode::Local ? *interpreter.slotValue(limit.slot, limit.name) : limit.constant;
    if (left.is(ValueType::Int) && right.is(ValueType::Int) && !interpreter.stopped_) {
        result.reset();
        return compareInts(kCompare, left.intValue(), right.intValue());
    }
    return testCondition(interpreter, condition, result);
}

// What `made` makes for a comparison operator `op`, handed over as a
// std::integral_constant; null for other operators.
template <class Make>
static OpHandler forComparison(TokenKind op, Make made) {
    using K = TokenKind;
    switch (op) {
    case K::Less: return made(std::integral_constant<K, K::Less>{});
    case K::LessEqual: return made(std::integral_constant<K, K::LessEqual>{});
    case K::Greater: return made(std::integral_constant<K, K::Greater>{});
    case K::GreaterEqual: return made(std::integral_constant<K, K::GreaterEqual>{});
    case K::Equal: return made(std::integral_constant<K, K::Equal>{});
    case K::NotEqual: return made(std::integral_constant<K, K::NotEqual>{});
    default: return nullptr;
    }
}

// A while loop whose condition is a localTest.
template <TokenKind kCompare>
void CodeRunner::whileCompare(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    const Op& condition = *op.left;
    for (;;) {
        if (!localTestHolds<kCompare>(interpreter, condition, result)) break;
        if (!loopPass(interpreter, op.list, result)) return;
    }
    result.reset();
}

OpHandler CodeRunner::whileCompareHandler(const Op& condition) {
    if (!condition.localTest) return nullptr;
    return forComparison(condition.op, [](auto compare) -> OpHandler { return whileCompare<compare()>; });
}

void CodeRunner::forStatement(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    for (const Op* statement : op.right->list) run(interpreter, statement, result);
    for (;;) {
        if (!holds(interpreter, *op.left, result)) break;
        if (!loopPass(interpreter, op.list, result)) return;
        for (const Op* statement : op.other) step(interpreter, *statement, result);
    }
    result.reset();
}

// The counting loop: while the variables of the test are INTs, the test is
// made and the step applied here, each as holds and step would; anything else
// goes their way for that pass.
template <TokenKind kCompare>
void CodeRunner::countingFor(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    for (const Op* statement : op.right->list) run(interpreter, statement, result);
    const Op& condition = *op.left;
    const Op& counter = *op.other[0];
    auto amount = static_cast<uint32_t>(counter.right->right->constant.intValue());
    if (counter.right->op == TokenKind::Minus) amount = 0u - amount;
    for (;;) {
        if (!localTestHolds<kCompare>(interpreter, condition, result)) break;
        if (!loopPass(interpreter, op.list, result)) return;
        Value& variable = *interpreter.slotValue(counter.slot, counter.name);
        if (variable.is(ValueType::Int) && !interpreter.stopped_) {
            result.reset();
            variable.assignInt(static_cast<int32_t>(static_cast<uint32_t>(variable.intValue()) + amount));
        } else {
            run(interpreter, &counter, result);
        }
    }
    result.reset();
}

OpHandler CodeRunner::countingForHandler(const Op& op) {
    if (!op.left->localTest || op.other.size() != 1) return nullptr;
    const Op& counter = *op.other[0];
    if (counter.code != OpCode::UpdateLocal ||
        (counter.right->op != TokenKind::Plus && counter.right->op != TokenKind::Minus))
        return nullptr;
    if (!counter.right->right->constant.is(ValueType::Int)) return nullptr;
    return forComparison(op.left->op, [](auto compare) -> OpHandler { return countingFor<compare()>; });
}

void CodeRunner::returnStatement(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    const Op& value = *op.left;
    Number number;
    const Value* variable = value.code == OpCode::Local ? interpreter.slotValue(value.slot, value.name) : nullptr;
    if (variable && !variable->isUndefined()) {
        // A set local variable: its value as `local` reads it, without the call.
        result = *variable;
        markLocalRead(result, value.name);
    } else if (value.numberValue() && value.number(interpreter, value, number)) {
        number.store(result);
    } else {
        run(interpreter, &value, result);
    }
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
