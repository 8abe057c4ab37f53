// The operators of the script language on values.
//
// Two-operand operators are identified by the kind of their operator token
// (==, !=, +, -, *, /, %, >, <, >=, <=, &&, ||). A pair of kinds an operator
// does not support gives the error result: UNDEFINED with the signal
// OperandError, which the evaluator reports as "unsupported operand type".
// Integer division or remainder by zero and the smallest INT divided by -1
// give the error result too. INT arithmetic wraps at 32 bits. Results carry
// no attributes. Operators never print.
#pragma once

#include "lexer/Token.h"
#include "values/Value.h"

namespace vorn {

// True for the binary operators applyBinary computes: comparisons,
// arithmetic, "&&" and "||".
bool isValueOperator(TokenKind op);

// Writes `left op right` into `result`, which may be one of the operands.
void applyBinary(TokenKind op, const Value& left, const Value& right, Value& result);
Value applyBinary(TokenKind op, const Value& left, const Value& right);

// "!": INT 1 when the operand is false under isTrue, else INT 0.
Value applyNot(const Value& operand);

} // namespace vorn
