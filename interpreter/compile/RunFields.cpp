// Fields of objects in local variables inside plain-number expressions,
// compiled: an operator with `self.x` as an operand reads the field where it
// lives instead of calling the operand's own plain-number form, and
// `obj.x = a op b` stores the operator's plain number straight into the field
// instead of going through the general element store. Each form reads and
// stores exactly what the general one does, and falls back to it for
// anything else.
#include "compile/CodeRunner.h"
#include "compile/NumberShapes.h"
#include "eval/Interpreter.h"

namespace vorn {

// The field that `access` (an operand whose plain-number form is
// numberLocalField) names, as that form finds it; null when the variable
// holds no object or the object no such field.
inline const Value* CodeRunner::localField(Interpreter& interpreter, const Op& access) {
    const Value* object = interpreter.slotValue(access.left->slot, access.left->name);
    DictStorage* fields = object->objectStorage();
    return fields ? interpreter.memberCache_.read(access.site, *fields, *access.key) : nullptr;
}

namespace {

struct FieldOperand {
    VORN_FUSED static bool read(Interpreter& interpreter, const Op& op, Number& out) {
        return numberFromValue(CodeRunner::localField(interpreter, op), out);
    }
};

// How one operand is read: a field, a local variable, a literal, or its own
// plain-number form.
enum class Reader : uint8_t { Field, Local, Constant, Other };

Reader readerOf(const Op& operand) {
    if (operand.form == NumberForm::LocalField) return Reader::Field;
    if (operand.code == OpCode::Local) return Reader::Local;
    if (operand.form == NumberForm::Constant) return Reader::Constant;
    return Reader::Other;
}

template <class Make, class Left>
NumberHandler withRightReader(Reader right) {
    switch (right) {
    case Reader::Field: return Make::template made<Left, FieldOperand>();
    case Reader::Local: return Make::template made<Left, shapes::LocalOperand>();
    case Reader::Constant: return Make::template made<Left, shapes::ConstantOperand>();
    default: return Make::template made<Left, shapes::AnyOperand>();
    }
}

// Only the shapes with a field on either side are made here.
template <class Make>
NumberHandler withReaders(Reader left, Reader right) {
    switch (left) {
    case Reader::Field: return withRightReader<Make, FieldOperand>(right);
    case Reader::Local:
        return right == Reader::Field ? Make::template made<shapes::LocalOperand, FieldOperand>() : nullptr;
    case Reader::Constant:
        return right == Reader::Field ? Make::template made<shapes::ConstantOperand, FieldOperand>()
                                      : nullptr;
    default:
        return right == Reader::Field ? Make::template made<shapes::AnyOperand, FieldOperand>() : nullptr;
    }
}

} // namespace

NumberHandler CodeRunner::fieldNumberHandler(const Op& left, const Op& right, TokenKind op) {
    Reader leftReader = readerOf(left);
    Reader rightReader = readerOf(right);
    if (leftReader != Reader::Field && rightReader != Reader::Field) return nullptr;
    switch (op) {
#define VORN_FIELD_OPERATOR(kind)                                                                            \
    case TokenKind::kind: return withReaders<shapes::MakeNumberHandler<TokenKind::kind>>(leftReader, rightReader);
        VORN_FIELD_OPERATOR(Plus)
        VORN_FIELD_OPERATOR(Minus)
        VORN_FIELD_OPERATOR(Star)
        VORN_FIELD_OPERATOR(Slash)
        VORN_FIELD_OPERATOR(Percent)
        VORN_FIELD_OPERATOR(Equal)
        VORN_FIELD_OPERATOR(NotEqual)
        VORN_FIELD_OPERATOR(Less)
        VORN_FIELD_OPERATOR(LessEqual)
        VORN_FIELD_OPERATOR(Greater)
        VORN_FIELD_OPERATOR(GreaterEqual)
        VORN_FIELD_OPERATOR(AndAnd)
        VORN_FIELD_OPERATOR(OrOr)
#undef VORN_FIELD_OPERATOR
    default: return nullptr;
    }
}

// What storeField does for a plain number, without the general element
// store's steps before it: an existing field (through `self`, or a defined
// one through another variable) takes the number in place. Anything else
// (no object, no plain number, a field to make or check) goes the general
// way, which tries the plain-number form again: it has no effects.
void CodeRunner::assignField(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    Value* root = interpreter.slotValue(op.slot, op.name);
    DictStorage* fields = root->objectStorage();
    Number number;
    if (fields && op.right->number(interpreter, *op.right, number)) {
        Value* field = interpreter.memberCache_.field(op.site, *fields, *op.key);
        if (field && (op.name == kSelfNameId || !field->isUndefined())) {
            number.assignTo(*field);
            return;
        }
    }
    assignElement(interpreter, op, result);
}

} // namespace vorn
