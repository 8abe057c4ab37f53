// The plain-number forms of operators, made for one operator and the ways its
// operands are read, so that the operator's switch is decided when compiling
// and two INTs take the shortest way. Shared by the expression handlers and
// by the fused statements that store such a number straight where it goes.
#pragma once

#include "compile/CodeRunner.h"
#include "eval/Interpreter.h"
#include "values/NumberOps.h"
#include "values/Storage.h"

namespace vorn::shapes {

// The pieces of a fused form are made into one function: many forms are
// instantiated, and the compiler would otherwise leave them as calls.
#define VORN_FUSED [[gnu::always_inline]] inline

// How an operator reads one operand as a plain number: a local variable's
// slot, a literal, an INT literal, an element of a local array at a local
// index and an arithmetic operator on locals and literals directly, anything
// else through its own plain-number form.
struct LocalOperand {
    VORN_FUSED static bool read(Interpreter& interpreter, const Op& op, Number& out) {
        return numberFromValue(CodeRunner::slot(interpreter, op), out);
    }
};
struct ConstantOperand {
    VORN_FUSED static bool read(Interpreter&, const Op& op, Number& out) {
        return numberFromValue(&op.constant, out);
    }
};
struct IntegerOperand {
    VORN_FUSED static bool read(Interpreter&, const Op& op, Number& out) {
        out = Number::integer(op.constant.intValue());
        return true;
    }
};
struct LocalElementOperand {
    VORN_FUSED static bool read(Interpreter& interpreter, const Op& op, Number& out) {
        ArrayStorage* storage = CodeRunner::slot(interpreter, *op.left)->array();
        const Value* index = CodeRunner::slot(interpreter, *op.right);
        if (!storage || !index->is(ValueType::Int)) return false;
        auto at = static_cast<uint32_t>(index->intValue()); // a negative index is out of range
        if (at >= storage->items.size()) return false;
        return numberFromValue(&storage->items[at], out);
    }
};
struct AnyOperand {
    VORN_FUSED static bool read(Interpreter& interpreter, const Op& op, Number& out) {
        return op.number(interpreter, op, out);
    }
};

template <TokenKind kOp>
struct NumberOperator {
    VORN_FUSED static bool both(const Number& left, const Number& right, Number& out) {
        if (!left.isFloat && !right.isFloat) return intOperation(kOp, left.i, right.i, out);
        return floatOperation(kOp, left.asDouble(), right.asDouble(), out);
    }
    static bool values(const Value& left, const Value& right, Number& out) {
        if (left.is(ValueType::Int) && right.is(ValueType::Int))
            return intOperation(kOp, left.intValue(), right.intValue(), out);
        return numberOperation(kOp, left, right, out);
    }
    template <class Left, class Right>
    VORN_FUSED static bool shaped(Interpreter& interpreter, const Op& op, Number& out) {
        Number left;
        Number right;
        return Left::read(interpreter, *op.left, left) && Right::read(interpreter, *op.right, right) &&
               both(left, right, out);
    }
};

// An arithmetic operator `kOp` whose operands are each a local variable or
// a literal (Operand::Sum and the others): both read where they live, two
// locals (the most common) without telling each apart.
template <TokenKind kOp>
struct OperatorOperand {
    VORN_FUSED static bool leaf(Interpreter& interpreter, const Op& op, Operand kind, Number& out) {
        return numberFromValue(kind == Operand::Local ? CodeRunner::slot(interpreter, op) : &op.constant, out);
    }
    VORN_FUSED static bool read(Interpreter& interpreter, const Op& op, Number& out) {
        Number left;
        Number right;
        if (op.leftKind == Operand::Local && op.rightKind == Operand::Local) {
            if (!LocalOperand::read(interpreter, *op.left, left) || !LocalOperand::read(interpreter, *op.right, right))
                return false;
        } else if (!leaf(interpreter, *op.left, op.leftKind, left) ||
                   !leaf(interpreter, *op.right, op.rightKind, right)) {
            return false;
        }
        return NumberOperator<kOp>::both(left, right, out);
    }
};

// An operand that is itself an operator on operands read as Left and Right.
template <TokenKind kOp, class Left, class Right>
struct ShapedOperand {
    VORN_FUSED static bool read(Interpreter& interpreter, const Op& op, Number& out) {
        return NumberOperator<kOp>::template shaped<Left, Right>(interpreter, op, out);
    }
};

// The plain-number form of the operator `kOp` for operands read as given.
template <TokenKind kOp>
struct MakeNumberHandler {
    template <class Left, class Right>
    static NumberHandler made() {
        return NumberOperator<kOp>::template shaped<Left, Right>;
    }
};

// Calls `Make::template made<Left, Right>()` with the operand readers named by
// the two operand kinds.
template <class Make, class Left>
auto withRight(CodeRunner::Operand right) {
    switch (right) {
    case CodeRunner::Operand::Local: return Make::template made<Left, LocalOperand>();
    case CodeRunner::Operand::Constant: return Make::template made<Left, ConstantOperand>();
    case CodeRunner::Operand::Integer: return Make::template made<Left, IntegerOperand>();
    case CodeRunner::Operand::LocalElement: return Make::template made<Left, LocalElementOperand>();
    case CodeRunner::Operand::Sum: return Make::template made<Left, OperatorOperand<TokenKind::Plus>>();
    case CodeRunner::Operand::Difference: return Make::template made<Left, OperatorOperand<TokenKind::Minus>>();
    case CodeRunner::Operand::Product: return Make::template made<Left, OperatorOperand<TokenKind::Star>>();
    case CodeRunner::Operand::Quotient: return Make::template made<Left, OperatorOperand<TokenKind::Slash>>();
    case CodeRunner::Operand::Remainder: return Make::template made<Left, OperatorOperand<TokenKind::Percent>>();
    default: return Make::template made<Left, AnyOperand>();
    }
}
template <class Make>
auto withOperands(CodeRunner::Operand left, CodeRunner::Operand right) {
    switch (left) {
    case CodeRunner::Operand::Local: return withRight<Make, LocalOperand>(right);
    case CodeRunner::Operand::Constant: return withRight<Make, ConstantOperand>(right);
    case CodeRunner::Operand::Integer: return withRight<Make, IntegerOperand>(right);
    case CodeRunner::Operand::LocalElement: return withRight<Make, LocalElementOperand>(right);
    case CodeRunner::Operand::Sum: return withRight<Make, OperatorOperand<TokenKind::Plus>>(right);
    case CodeRunner::Operand::Difference: return withRight<Make, OperatorOperand<TokenKind::Minus>>(right);
    case CodeRunner::Operand::Product: return withRight<Make, OperatorOperand<TokenKind::Star>>(right);
    case CodeRunner::Operand::Quotient: return withRight<Make, OperatorOperand<TokenKind::Slash>>(right);
    case CodeRunner::Operand::Remainder: return withRight<Make, OperatorOperand<TokenKind::Percent>>(right);
    default: return withRight<Make, AnyOperand>(right);
    }
}

// Replaces `variable` by the number as Number::assignTo does.
VORN_FUSED void assignNumber(const Number& number, Value& variable) {
    if (number.isFloat)
        variable.assignFloat(number.f);
    else
        variable.assignInt(number.i);
}

} // namespace vorn::shapes

namespace vorn {

inline const Value* CodeRunner::slot(Interpreter& interpreter, const Op& local) {
    return interpreter.slotValue(local.slot, local.name);
}

} // namespace vorn
