/*
 * Computes the script language's binary operators and "!" on values. applyBinary sends a pair of
 * numbers to NumberOps' integer or float rules, and every other pair, by operator, to equality by
 * identity, truth tests, string joining, or ordering by text or address. Every outcome is written
 * through setInt, setBool, setError or a store followed by dropExtras, so a result never keeps
 * attributes or a signal from what the destination held before. Each helper reads all it needs
 * from the operands before it stores anything, which lets the result be one of the operands.
 */
#include "values/Operators.h"

#include "values/NumberOps.h"
#include "values/NumberText.h"
#include "values/Storage.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace vorn {
namespace {

// --- results ------------------------------------------------------------------
// The result may be one of the operands: every operand is read before a
// result is stored.

void dropExtras(Value& result) {
    result.clearAttrs();
    result.setSignal(ControlSignal::None);
}

void setInt(Value& result, int32_t number) {
    result.setInt(number);
    dropExtras(result);
}

void setBool(Value& result, bool truth) {
    setInt(result, truth ? 1 : 0);
}

void setError(Value& result) {
    result.reset();
    result.setSignal(ControlSignal::OperandError);
}

// --- numbers --------------------------------------------------------------------

// The operator on two numbers (the error result where it has none).
void numberOperator(TokenKind op, const Number& a, const Number& b, Value& result) {
    Number out;
    // Two INTs follow 32-bit wrapping rules, and any FLOAT turns both into doubles: 7 / 2 gives
    // INT 3, 7 / 2.0 gives FLOAT 3.5. INT_MIN / -1, division by zero and 5 % 2.0 have no result
    // and become the error result.
    bool defined = (!a.isFloat && !b.isFloat) ? intOperation(op, a.i, b.i, out)
                                              : floatOperation(op, a.asDouble(), b.asDouble(), out);
    if (!defined) return setError(result);
    // a and b are copies, so storing into result cannot change them even when result was an
    // operand.
    out.store(result);
    dropExtras(result);
}

bool isNumber(ValueType type) {
    return type == ValueType::Int || type == ValueType::Float;
}

// --- string concatenation ---------------------------------------------------------

// Writes the text of a STRING, INT or FLOAT operand; false for any other kind.
// `scratch` must hold kMaxFloatTextLength bytes; the text may point into it.
bool operandText(const Value& operand, char* scratch, std::string_view& text) {
    switch (operand.type()) {
    case ValueType::String: text = operand.str(); return true;
    case ValueType::Int:
        // kMaxIntTextLength is below kMaxFloatTextLength, so the float-sized scratch also holds
        // any INT text.
        text = {scratch, static_cast<size_t>(writeIntText(scratch, operand.intValue()) - scratch)};
        return true;
    case ValueType::Float:
        text = {scratch, static_cast<size_t>(writeFloatText(scratch, operand.floatValue()) - scratch)};
        return true;
    default: return false;
    }
}

// "+" where at least one operand is a STRING (numbers are written as text).
void concatenate(const Value& left, const Value& right, Value& result) {
    // Each operand gets its own buffer, because both texts must stay readable until they are
    // joined; "x" + 1.5 gives "x1.5".
    char leftNumber[kMaxFloatTextLength];
    char rightNumber[kMaxFloatTextLength];
    std::string_view first;
    std::string_view second;
    // A pair with an operand that has no text, such as "a" + null, gives the error result.
    if (!operandText(left, leftNumber, first) || !operandText(right, rightNumber, second))
        return setError(result);
    size_t length = first.size() + second.size();
    constexpr size_t kShortText = 4096;
    // Texts up to 4096 bytes are joined in a stack buffer and longer ones in a heap string. Either
    // way the bytes are copied out of the operands before setString, so result may be left or
    // right.
    if (length <= kShortText) {
        char joined[kShortText];
        // An empty view may have a null data pointer, which memcpy must not be given.
        if (!first.empty()) std::memcpy(joined, first.data(), first.size());
        if (!second.empty()) std::memcpy(joined + first.size(), second.data(), second.size());
        result.setString(std::string_view(joined, length));
    } else {
        std::string joined;
        joined.reserve(length);
        joined.append(first).append(second);
        result.setString(std::string_view(joined));
    }
    dropExtras(result);
}

// --- other kinds --------------------------------------------------------------------

// "==" for pairs that are not both numbers.
bool sameValue(const Value& left, const Value& right) {
    // Different kinds are never equal here, so "1" == 1 is false; INT 1 == FLOAT 1.0 never
    // arrives, because applyBinary decides it on the number path.
    if (left.type() != right.type()) return false;
    switch (left.type()) {
    case ValueType::Undefined:
    case ValueType::Null: return true;
    case ValueType::String: return left.str() == right.str();
    // Containers, objects and handles are equal only when they are the same storage or address,
    // not when their contents match.
    case ValueType::Array: return left.array() == right.array();
    case ValueType::Dict: return left.dict() == right.dict();
    case ValueType::Class: return left.objectStorage() == right.objectStorage();
    case ValueType::Handle: return left.handle() == right.handle();
    case ValueType::Int:
    case ValueType::Float: return false; // numbers are compared before this
    }
    return false;
}

// Storage or handle address for ordering containers and handles.
const void* addressOf(const Value& value) {
    switch (value.type()) {
    case ValueType::Array: return value.array();
    case ValueType::Dict: return value.dict();
    case ValueType::Class: return value.objectStorage();
    default: return value.handle();
    }
}

// "<", ">", "<=", ">=" for pairs that are not both numbers.
void compareOther(TokenKind op, const Value& left, const Value& right, Value& result) {
    if (left.type() != right.type()) return setError(result);
    int order = 0;
    switch (left.type()) {
    case ValueType::String: order = left.str().compare(right.str()); break;
    case ValueType::Array:
    case ValueType::Dict:
    case ValueType::Class: {
        const void* a = addressOf(left);
        const void* b = addressOf(right);
        // std::less gives a total order even for unrelated addresses, where the built-in "<"
        // leaves that order unspecified.
        order = std::less<const void*>()(a, b) ? -1 : (a == b ? 0 : 1);
        break;
    }
    case ValueType::Handle:
        // Only ">=" is defined for handles.
        if (op != TokenKind::GreaterEqual) return setError(result);
        // True when left's handle address is not below right's.
        return setBool(result, !std::less<const void*>()(left.handle(), right.handle()));
    case ValueType::Undefined:
    case ValueType::Null:
        // Two UNDEFINED or two NULL are "equal" under ">=" and "<="; there is
        // no strict order between them.
        if (op == TokenKind::GreaterEqual || op == TokenKind::LessEqual) return setBool(result, true);
        return setError(result);
    case ValueType::Int:
    case ValueType::Float: return setError(result); // numbers are compared before this
    }
    // Only the four ordering operators reach this point, so the default case is "<=".
    switch (op) {
    case TokenKind::Greater: return setBool(result, order > 0);
    case TokenKind::Less: return setBool(result, order < 0);
    case TokenKind::GreaterEqual: return setBool(result, order >= 0);
    default: return setBool(result, order <= 0);
    }
}

} // namespace

void applyBinary(TokenKind op, const Value& left, const Value& right, Value& result) {
    ValueType leftType = left.type();
    ValueType rightType = right.type();
    // Mixed INT and FLOAT pairs also take this path, before any operator-specific handling.
    if (isNumber(leftType) && isNumber(rightType)) {
        auto number = [](const Value& v) {
            return v.is(ValueType::Int) ? Number::integer(v.intValue()) : Number::floating(v.floatValue());
        };
        return numberOperator(op, number(left), number(right), result);
    }

    switch (op) {
    case TokenKind::Equal: return setBool(result, sameValue(left, right));
    case TokenKind::NotEqual: return setBool(result, !sameValue(left, right));
    // Both operands are always tested, and the result is INT 1 or 0.
    case TokenKind::AndAnd: return setBool(result, isTrue(left) && isTrue(right));
    case TokenKind::OrOr: return setBool(result, isTrue(left) || isTrue(right));
    case TokenKind::Plus:
        // One STRING operand is enough: 1 + "a" gives "1a", while null + null gives the error
        // result.
        if (leftType == ValueType::String || rightType == ValueType::String)
            return concatenate(left, right, result);
        return setError(result);
    case TokenKind::Greater:
    case TokenKind::Less:
    case TokenKind::GreaterEqual:
    case TokenKind::LessEqual: return compareOther(op, left, right, result);
    // Arithmetic other than "+" on non-numbers, such as "a" - "b", gives the error result.
    default: return setError(result);
    }
}

Value applyBinary(TokenKind op, const Value& left, const Value& right) {
    Value result;
    applyBinary(op, left, right, result);
    return result;
}

Value applyNot(const Value& operand) {
    return Value(static_cast<int32_t>(isTrue(operand) ? 0 : 1));
}

// Lists the thirteen tokens that applyBinary gives a meaning to for some pair of operands.
bool isValueOperator(TokenKind op) {
    switch (op) {
    case TokenKind::Equal:
    case TokenKind::NotEqual:
    case TokenKind::Plus:
    case TokenKind::Minus:
    case TokenKind::Star:
    case TokenKind::Slash:
    case TokenKind::Percent:
    case TokenKind::Greater:
    case TokenKind::Less:
    case TokenKind::GreaterEqual:
    case TokenKind::LessEqual:
    case TokenKind::AndAnd:
    case TokenKind::OrOr: return true;
    default: return false;
    }
}

} // namespace vorn
