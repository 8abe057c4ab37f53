// Arithmetic, comparison and logic on plain numbers: the operators' rules for
// INT and FLOAT operands, shared by the operators on values and by the
// evaluator's numeric fast path.
#pragma once

#include "lexer/Token.h"
#include "values/Value.h"

#include <cstdint>

namespace vorn {

// An INT or a FLOAT. Left unset until a computation gives it a value, so that
// the many kept ready for a result cost nothing.
struct Number {
    bool isFloat;
    int32_t i;
    double f;

    static Number integer(int32_t value) { return {false, value, 0.0}; }
    static Number floating(double value) { return {true, 0, value}; }
    double asDouble() const { return isFloat ? f : static_cast<double>(i); }
    bool isTrue() const { return isFloat ? f != 0.0 : i != 0; } // as the truth test of values
    void store(Value& result) const {
        if (isFloat)
            result.setFloat(f);
        else
            result.setInt(i);
    }
    // Replaces `variable` by the number: no attributes or signal.
    void assignTo(Value& variable) const {
        if (isFloat)
            variable.assignFloat(f);
        else
            variable.assignInt(i);
    }
};

// Comparisons and logic, alike for both kinds of number: INT 1 or 0. False
// for operators that do not take numbers.
template <class T>
bool comparison(TokenKind op, T a, T b, Number& out) {
    switch (op) {
    case TokenKind::Equal: out = Number::integer(a == b); return true;
    case TokenKind::NotEqual: out = Number::integer(a != b); return true;
    case TokenKind::Greater: out = Number::integer(a > b); return true;
    case TokenKind::Less: out = Number::integer(a < b); return true;
    case TokenKind::GreaterEqual: out = Number::integer(a >= b); return true;
    case TokenKind::LessEqual: out = Number::integer(a <= b); return true;
    case TokenKind::AndAnd: out = Number::integer(a != T(0) && b != T(0)); return true;
    case TokenKind::OrOr: out = Number::integer(a != T(0) || b != T(0)); return true;
    default: return false;
    }
}

// INT with INT: 32-bit two's complement, wrapping. False where the operator
// gives the error result: division and remainder by zero, INT_MIN by -1 (whose
// quotient does not fit), and operators that do not take numbers.
inline bool intOperation(TokenKind op, int32_t a, int32_t b, Number& out) {
    auto ua = static_cast<uint32_t>(a);
    auto ub = static_cast<uint32_t>(b);
    switch (op) {
    case TokenKind::Plus: out = Number::integer(static_cast<int32_t>(ua + ub)); return true;
    case TokenKind::Minus: out = Number::integer(static_cast<int32_t>(ua - ub)); return true;
    case TokenKind::Star: out = Number::integer(static_cast<int32_t>(ua * ub)); return true;
    case TokenKind::Slash:
        if (b == 0 || (b == -1 && a == INT32_MIN)) return false;
        out = Number::integer(a / b);
        return true;
    case TokenKind::Percent:
        if (b == 0 || (b == -1 && a == INT32_MIN)) return false;
        out = Number::integer(a % b);
        return true;
    default: return comparison(op, a, b, out);
    }
}

// Two numbers, at least one a FLOAT (the INT converted): IEEE arithmetic on
// doubles. False for the remainder, which FLOATs do not have, and for
// operators that do not take numbers.
inline bool floatOperation(TokenKind op, double a, double b, Number& out) {
    switch (op) {
    case TokenKind::Plus: out = Number::floating(a + b); return true;
    case TokenKind::Minus: out = Number::floating(a - b); return true;
    case TokenKind::Star: out = Number::floating(a * b); return true;
    case TokenKind::Slash: out = Number::floating(a / b); return true;
    default: return comparison(op, a, b, out);
    }
}

// The plain number a variable holds: false for a missing value or another kind.
inline bool numberFromValue(const Value* value, Number& out) {
    if (!value) return false;
    if (value->is(ValueType::Int)) {
        out = Number::integer(value->intValue());
        return true;
    }
    if (value->is(ValueType::Float)) {
        out = Number::floating(value->floatValue());
        return true;
    }
    return false;
}

// `left op right` on two values that hold plain numbers, the operator fixed
// when compiling: two INTs take the shortest way. False for anything else and
// where the operator gives the error result.
template <TokenKind kOp>
inline bool valueOperation(const Value& left, const Value& right, Number& out) {
    if (left.is(ValueType::Int) && right.is(ValueType::Int)) return intOperation(kOp, left.intValue(), right.intValue(), out);
    Number a;
    Number b;
    if (!numberFromValue(&left, a) || !numberFromValue(&right, b)) return false;
    if (!a.isFloat && !b.isFloat) return intOperation(kOp, a.i, b.i, out);
    return floatOperation(kOp, a.asDouble(), b.asDouble(), out);
}

} // namespace vorn
