// The operators of the script language on values.
//
// Two-operand operators are identified by the kind of their operator token
// (==, !=, +, -, *, /, %, >, <, >=, <=, &&, ||). A pair of kinds an operator
// does not support gives the error result: UNDEFINED with the signal
// OperandError, which the evaluator reports as "unsupported operand type".
// Integer division or remainder by zero and the smallest INT divided by -1
// give the error result too. INT arithmetic wraps at 32 bits. Results carry
// no attributes and no index path. Operators never print.
#pragma once

#include "lexer/Token.h"
#include "values/Value.h"

#include <cstdint>

namespace vorn {

// Writes `left op right` into `result`, which may be one of the operands.
void applyBinary(TokenKind op, const Value& left, const Value& right, Value& result);
Value applyBinary(TokenKind op, const Value& left, const Value& right);

// Fast paths for two INTs and two FLOATs, inlined into the evaluator: false
// when the operator needs the general path (a division by zero, an unknown
// operator). `result` must be UNDEFINED without attributes or path.
inline bool applyIntOperator(TokenKind op, int32_t a, int32_t b, Value& result) {
    auto ua = static_cast<uint32_t>(a);
    auto ub = static_cast<uint32_t>(b);
    switch (op) {
    case TokenKind::Plus: result.setInt(static_cast<int32_t>(ua + ub)); return true;
    case TokenKind::Minus: result.setInt(static_cast<int32_t>(ua - ub)); return true;
    case TokenKind::Star: result.setInt(static_cast<int32_t>(ua * ub)); return true;
    case TokenKind::Slash:
        if (b == 0 || (b == -1 && a == INT32_MIN)) return false;
        result.setInt(a / b);
        return true;
    case TokenKind::Percent:
        if (b == 0 || (b == -1 && a == INT32_MIN)) return false;
        result.setInt(a % b);
        return true;
    case TokenKind::Equal: result.setInt(a == b); return true;
    case TokenKind::NotEqual: result.setInt(a != b); return true;
    case TokenKind::Greater: result.setInt(a > b); return true;
    case TokenKind::Less: result.setInt(a < b); return true;
    case TokenKind::GreaterEqual: result.setInt(a >= b); return true;
    case TokenKind::LessEqual: result.setInt(a <= b); return true;
    default: return false;
    }
}

inline bool applyFloatOperator(TokenKind op, double a, double b, Value& result) {
    switch (op) {
    case TokenKind::Plus: result.setFloat(a + b); return true;
    case TokenKind::Minus: result.setFloat(a - b); return true;
    case TokenKind::Star: result.setFloat(a * b); return true;
    case TokenKind::Slash: result.setFloat(a / b); return true;
    case TokenKind::Equal: result.setInt(a == b); return true;
    case TokenKind::NotEqual: result.setInt(a != b); return true;
    case TokenKind::Greater: result.setInt(a > b); return true;
    case TokenKind::Less: result.setInt(a < b); return true;
    case TokenKind::GreaterEqual: result.setInt(a >= b); return true;
    case TokenKind::LessEqual: result.setInt(a <= b); return true;
    default: return false;
    }
}

// "!": INT 1 when the operand is false under isTrue, else INT 0.
Value applyNot(const Value& operand);

} // namespace vorn
