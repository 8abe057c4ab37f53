// The plain-number forms of operators, made for each operator and each way of
// reading its operands, and the fused statements: common whole shapes of
// assignment (`x = a op b`, `x = y`, `x = a[i]`, `a[i] = value`) run by one
// handler each, which stores a plain number straight where it goes and
// leaves anything else to the general handler.
#include "compile/CodeRunner.h"
#include "compile/NumberShapes.h"
#include "eval/Interpreter.h"

#include <new>

namespace vorn {

namespace {

// The handler `Make<op>` makes for the operands' kinds when `op` is an
// arithmetic operator; null for any other.
template <template <TokenKind> class Make>
auto withArithmetic(TokenKind op, CodeRunner::Operand left, CodeRunner::Operand right)
    -> decltype(shapes::withOperands<Make<TokenKind::Plus>>(left, right)) {
    switch (op) {
    case TokenKind::Plus: return shapes::withOperands<Make<TokenKind::Plus>>(left, right);
    case TokenKind::Minus: return shapes::withOperands<Make<TokenKind::Minus>>(left, right);
    case TokenKind::Star: return shapes::withOperands<Make<TokenKind::Star>>(left, right);
    case TokenKind::Slash: return shapes::withOperands<Make<TokenKind::Slash>>(left, right);
    case TokenKind::Percent: return shapes::withOperands<Make<TokenKind::Percent>>(left, right);
    default: return nullptr;
    }
}

} // namespace

NumberHandler CodeRunner::numberHandler(Operand left, Operand right, TokenKind op) {
    if (NumberHandler arithmetic = withArithmetic<shapes::MakeNumberHandler>(op, left, right)) return arithmetic;
    switch (op) {
    case TokenKind::Equal: return shapes::withOperands<shapes::MakeNumberHandler<TokenKind::Equal>>(left, right);
    case TokenKind::NotEqual:
        return shapes::withOperands<shapes::MakeNumberHandler<TokenKind::NotEqual>>(left, right);
    case TokenKind::Less: return shapes::withOperands<shapes::MakeNumberHandler<TokenKind::Less>>(left, right);
    case TokenKind::LessEqual:
        return shapes::withOperands<shapes::MakeNumberHandler<TokenKind::LessEqual>>(left, right);
    case TokenKind::Greater: return shapes::withOperands<shapes::MakeNumberHandler<TokenKind::Greater>>(left, right);
    case TokenKind::GreaterEqual:
        return shapes::withOperands<shapes::MakeNumberHandler<TokenKind::GreaterEqual>>(left, right);
    case TokenKind::AndAnd: return shapes::withOperands<shapes::MakeNumberHandler<TokenKind::AndAnd>>(left, right);
    case TokenKind::OrOr: return shapes::withOperands<shapes::MakeNumberHandler<TokenKind::OrOr>>(left, right);
    default: return nullptr; // an operator that takes no numbers
    }
}

// What assignLocal does for a value with a plain-number form, with the way
// the value is read fixed: the number replaces the variable where it lives;
// anything else is assigned by the general way.
template <class Reader>
void CodeRunner::assignLocalNumber(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    Number number;
    if (Reader::read(interpreter, *op.right, number)) {
        shapes::assignNumber(number, *interpreter.slotValue(op.slot, op.name));
        return;
    }
    assignValue(interpreter, op, result);
}

OpHandler CodeRunner::assignLocalElementHandler() {
    return assignLocalNumber<shapes::LocalElementOperand>;
}

namespace {

template <TokenKind kOp>
struct MakeAssign {
    template <class Left, class Right>
    static OpHandler made() {
        return CodeRunner::assignLocalNumber<shapes::ShapedOperand<kOp, Left, Right>>;
    }
};

} // namespace

OpHandler CodeRunner::assignNumberHandler(TokenKind op, Operand left, Operand right) {
    return withArithmetic<MakeAssign>(op, left, right);
}

// Two plain numbers and a result that holds nothing: nothing
// has anything to release, so the target and the result are written over in
// place, a way that calls nothing. Anything else goes assignLocal's way,
// which copies a set local as this does.
void CodeRunner::copyLocal(Interpreter& interpreter, const Op& op, Value& result) {
    const Op& value = *op.right;
    const Value& source = *interpreter.slotValue(value.slot, value.name);
    Value& target = *interpreter.slotValue(op.slot, op.name);
    if ((source.is(ValueType::Int) || source.is(ValueType::Float)) &&
        (target.is(ValueType::Int) || target.is(ValueType::Float)) && result.isUndefined() &&
        !interpreter.stopped_) {
        new (&result) Value();
        new (&target) Value(Value::view(source));
        markLocalRead(target, value.name);
        return;
    }
    assignLocal(interpreter, op, result);
}

void CodeRunner::copyIntoElement(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    ArrayStorage* items = interpreter.slotValue(op.slot, op.name)->array();
    const Value& index = *interpreter.slotValue(op.left->slot, op.left->name);
    const Op& value = *op.right;
    const Value& source = *interpreter.slotValue(value.slot, value.name);
    if (items && index.is(ValueType::Int) && (source.is(ValueType::Int) || source.is(ValueType::Float))) {
        auto at = static_cast<uint32_t>(index.intValue()); // a negative index is out of range
        if (at < items->items.size()) {
            copyLocalRead(items->items[at], source, value.name);
            return;
        }
    }
    assignElement(interpreter, op, result);
}

// What assignElement does through storeElementDirectly when the value is a
// plain number, with the way the value is read fixed.
template <class Reader>
void CodeRunner::assignElementNumber(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    ArrayStorage* items = interpreter.slotValue(op.slot, op.name)->array();
    const Value& index = *interpreter.slotValue(op.left->slot, op.left->name);
    Number number;
    if (items && index.is(ValueType::Int)) {
        auto at = static_cast<uint32_t>(index.intValue()); // a negative index is out of range
        if (at < items->items.size() && Reader::read(interpreter, *op.right, number)) {
            shapes::assignNumber(number, items->items[at]);
            return;
        }
    }
    assignElement(interpreter, op, result);
}

namespace {

template <TokenKind kOp>
struct MakeElementStore {
    template <class Left, class Right>
    static OpHandler made() {
        return CodeRunner::assignElementNumber<shapes::ShapedOperand<kOp, Left, Right>>;
    }
};

} // namespace

OpHandler CodeRunner::assignElementHandler(Operand valueKind, TokenKind op, Operand left, Operand right) {
    if (OpHandler arithmetic = withArithmetic<MakeElementStore>(op, left, right)) return arithmetic;
    if (valueKind == Operand::LocalElement) return assignElementNumber<shapes::LocalElementOperand>;
    return assignElementNumber<shapes::AnyOperand>;
}

} // namespace vorn
