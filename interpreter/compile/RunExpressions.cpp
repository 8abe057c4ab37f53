// Handlers of compiled expressions.
#include "builtins/Builtins.h"
#include "builtins/Lib.h"
#include "builtins/MethodTable.h"
#include "compile/CodeRunner.h"
#include "compile/NumberShapes.h"
#include "eval/Interpreter.h"
#include "library/LibraryFunction.h"
#include "values/NumberOps.h"
#include "values/Operators.h"
#include "values/Storage.h"

#include <memory>
#include <new>
#include <span>
#include <vector>

namespace vorn {
namespace {

// The expression's plain-number form, when it has one and it applies now.
bool tryNumber(Interpreter& interpreter, const Op& op, Number& out) {
    return op.number && op.number(interpreter, op, out);
}

// The local variable on the left of an access that may be read where it
// lives (Op::borrowLeft), or null.
const Value* borrowedLeft(Interpreter& interpreter, const Op& op) {
    return op.borrowLeft ? CodeRunner::setLocal(interpreter, *op.left) : nullptr;
}

} // namespace

const Value* CodeRunner::setLocal(Interpreter& interpreter, const Op& local) {
    const Value* variable = interpreter.slotValue(local.slot, local.name);
    return variable->isUndefined() ? nullptr : variable;
}

// --- plain numbers ---------------------------------------------------------------

bool CodeRunner::numberConstant(Interpreter&, const Op& op, Number& out) { return numberFromValue(&op.constant, out); }

bool CodeRunner::numberLocal(Interpreter& interpreter, const Op& op, Number& out) {
    return numberFromValue(interpreter.slotValue(op.slot, op.name), out);
}

bool CodeRunner::numberGlobal(Interpreter& interpreter, const Op& op, Number& out) {
    return numberFromValue(interpreter.peekVariable(static_cast<const NameNode*>(op.node)), out);
}

bool CodeRunner::numberNot(Interpreter& interpreter, const Op& op, Number& out) {
    Number operand;
    if (!tryNumber(interpreter, *op.right, operand)) return false;
    out = Number::integer(operand.isTrue() ? 0 : 1);
    return true;
}

// An element of an array variable by a plain INT index.
bool CodeRunner::numberElement(Interpreter& interpreter, const Op& op, Number& out) {
    const Value* container = op.left->code == OpCode::Local ? interpreter.slotValue(op.left->slot, op.left->name)
                                                   : interpreter.peekVariable(static_cast<const NameNode*>(op.left->node));
    ArrayStorage* storage = container ? container->array() : nullptr;
    Number index;
    if (!storage || !tryNumber(interpreter, *op.right, index) || index.isFloat) return false;
    if (index.i < 0 || static_cast<size_t>(index.i) >= storage->items.size()) return false;
    return numberFromValue(&storage->items[static_cast<size_t>(index.i)], out);
}

// The same for a local array variable indexed by a local variable.
bool CodeRunner::numberLocalElement(Interpreter& interpreter, const Op& op, Number& out) {
    return shapes::LocalElementOperand::read(interpreter, op, out);
}

// The field `op.key` of `object` as a plain number, read without a method
// table or an error: false when `object` is no object or the field is no
// plain number.
inline bool CodeRunner::fieldNumber(Interpreter& interpreter, const Op& op, const Value* object, Number& out) {
    if (!object || !object->is(ValueType::Class)) return false;
    DictStorage* fields = object->objectStorage();
    return fields && numberFromValue(interpreter.memberCache_.read(op.site, *fields, *op.key), out);
}

// A field `name.field` of an object in a variable that is not in a slot.
bool CodeRunner::numberField(Interpreter& interpreter, const Op& op, Number& out) {
    return fieldNumber(interpreter, op, interpreter.peekVariable(static_cast<const NameNode*>(op.left->node)), out);
}

// The same for an object in a local variable.
bool CodeRunner::numberLocalField(Interpreter& interpreter, const Op& op, Number& out) {
    return fieldNumber(interpreter, op, interpreter.slotValue(op.left->slot, op.left->name), out);
}

bool CodeRunner::isPeekable(const Op& op) {
    if (op.code == OpCode::Constant || op.code == OpCode::Local) return true;
    return op.code == OpCode::IndexOperand && op.left->code == OpCode::Local &&
           (op.right->code == OpCode::Constant || op.right->code == OpCode::Local);
}

const Value* CodeRunner::peekOperand(Interpreter& interpreter, const Op& op) {
    if (op.code == OpCode::Constant) return &op.constant;
    if (op.code == OpCode::Local) return setLocal(interpreter, op);
    if (op.code != OpCode::IndexOperand || op.left->code != OpCode::Local) return nullptr;
    const ArrayStorage* storage = slot(interpreter, *op.left)->array();
    const Value* index = op.right->code == OpCode::Constant ? &op.right->constant
                         : op.right->code == OpCode::Local  ? slot(interpreter, *op.right)
                                                   : nullptr;
    if (!storage || !index || !index->is(ValueType::Int) || index->intValue() < 0 ||
        static_cast<size_t>(index->intValue()) >= storage->items.size())
        return nullptr;
    return &storage->items[static_cast<size_t>(index->intValue())];
}

namespace {

// peekOperand with its common cases inline: a literal, a local variable, and
// an element of a local array at a literal index (`pair[0]`).
inline const Value* peek(Interpreter& interpreter, const Op& op) {
    if (op.code == OpCode::Constant) return &op.constant;
    if (op.code == OpCode::Local) return CodeRunner::setLocal(interpreter, op);
    if (op.code == OpCode::IndexOperand && op.left->code == OpCode::Local &&
        op.right->code == OpCode::Constant && op.right->constant.is(ValueType::Int)) {
        const ArrayStorage* storage = CodeRunner::slot(interpreter, *op.left)->array();
        auto at = static_cast<uint32_t>(op.right->constant.intValue()); // a negative index is out of range
        return storage && at < storage->items.size() ? &storage->items[at] : nullptr;
    }
    return CodeRunner::peekOperand(interpreter, op);
}

// Where `local[key]` (numberLocalEntry's form) lives without evaluating
// anything: `element` is the element, or null where reading gives nothing.
// False when the access must be evaluated: the variable is not set, the key
// cannot be peeked, or the container is a STRING (its elements are made).
bool findLocalEntry(Interpreter& interpreter, const Op& op, const Value*& element) {
    const Value* container = CodeRunner::setLocal(interpreter, *op.left);
    if (!container || container->is(ValueType::String)) return false;
    const Value* key = peek(interpreter, *op.right);
    if (!key) return false;
    element = nullptr;
    if (const ArrayStorage* storage = container->array()) {
        if (key->is(ValueType::Int) && key->intValue() >= 0 &&
            static_cast<size_t>(key->intValue()) < storage->items.size())
            element = &storage->items[static_cast<size_t>(key->intValue())];
    } else if (DictStorage* dict = container->dict(); dict && !key->isUndefined()) {
        auto found = dict->findKey(*key);
        if (found != dict->entries.end()) element = &found->second;
    }
    return true;
}

} // namespace

bool CodeRunner::numberLocalEntry(Interpreter& interpreter, const Op& op, Number& out) {
    // An element of an array at a literal index (`pair[1]`), the commonest
    // form, read at once.
    if (op.right->code == OpCode::Constant && op.right->constant.is(ValueType::Int)) {
        if (const ArrayStorage* storage = slot(interpreter, *op.left)->array()) {
            auto at = static_cast<uint32_t>(op.right->constant.intValue()); // a negative index is out of range
            if (at < storage->items.size()) return numberFromValue(&storage->items[at], out);
        }
    }
    const Value* element = nullptr;
    return findLocalEntry(interpreter, op, element) && numberFromValue(element, out);
}

bool CodeRunner::isPlainFieldRead(const BinaryOpNode* access) {
    auto* name = static_cast<const NameNode*>(access->left);
    auto* member = static_cast<const MemberNode*>(access->right);
    MethodCode code = Interpreter::memberMethodCode(member);
    if (member->isCall || code == MethodCode::_getptr || code == MethodCode::_restore) return false;
    return name->nameId == kSelfNameId || !Interpreter::isPrivateMember(member->token.text);
}

const Value& CodeRunner::memberKey(const MemberNode* member) { return Interpreter::memberKey(member); }

// --- values ----------------------------------------------------------------------

void CodeRunner::tree(Interpreter& interpreter, const Op& op, Value& result) {
    interpreter.evaluate(op.node, result);
}

void CodeRunner::treeOperand(Interpreter& interpreter, const Op& op, Value& result) {
    interpreter.evaluateOperand(op.node, result);
}

void CodeRunner::constant(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    result = op.constant;
}

void CodeRunner::local(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    if (const Value* variable = setLocal(interpreter, op)) {
        result = *variable;
        markLocalRead(result, op.name);
        return;
    }
    interpreter.evaluateName(static_cast<const NameNode*>(op.node), result);
}

namespace {

// A binary operator on two values: its plain-number form when it has one,
// else both operands evaluated, then `plain` (the operator on two plain
// numbers) or the operator on values in general.
// An operand's plain number, a local variable's read from its slot at once.
inline bool operandNumber(Interpreter& interpreter, const Op& op, Number& out) {
    if (op.code == OpCode::Local) return numberFromValue(CodeRunner::slot(interpreter, op), out);
    return tryNumber(interpreter, op, out);
}

// Made into each operator's handler, so that `plain` is known there.
template <class Plain>
[[gnu::always_inline]] inline void binaryWith(Interpreter& interpreter, const Op& op, Value& result,
                                              Plain plain) {
    result.reset();
    if (interpreter.stopped()) return;
    Number number;
    if (tryNumber(interpreter, op, number)) {
        number.store(result);
        return;
    }
    // Each operand in turn: its plain number where it has one now (the value
    // it would have, read without making a copy), else its value.
    Value left;
    Number operand;
    if (operandNumber(interpreter, *op.left, operand))
        operand.store(left);
    else
        op.left->run(interpreter, *op.left, left);
    Value right;
    if (!interpreter.stopped() && operandNumber(interpreter, *op.right, operand))
        operand.store(right);
    else
        op.right->run(interpreter, *op.right, right);
    if (plain(left, right, number)) {
        number.store(result);
        return;
    }
    applyBinary(op.op, left, right, result);
    if (result.signal() == ControlSignal::OperandError)
        interpreter.runtimeError("unsupported operand type", op.node->token);
}

} // namespace

void CodeRunner::binary(Interpreter& interpreter, const Op& op, Value& result) {
    binaryWith(interpreter, op, result, [&op](const Value& left, const Value& right, Number& out) {
        return numberOperation(op.op, left, right, out);
    });
}

template <TokenKind kOp>
void CodeRunner::binaryFor(Interpreter& interpreter, const Op& op, Value& result) {
    binaryWith(interpreter, op, result, shapes::NumberOperator<kOp>::values);
}

OpHandler CodeRunner::binaryHandler(TokenKind op) {
    switch (op) {
    case TokenKind::Plus: return binaryFor<TokenKind::Plus>;
    case TokenKind::Minus: return binaryFor<TokenKind::Minus>;
    case TokenKind::Star: return binaryFor<TokenKind::Star>;
    case TokenKind::Slash: return binaryFor<TokenKind::Slash>;
    case TokenKind::Percent: return binaryFor<TokenKind::Percent>;
    case TokenKind::Less: return binaryFor<TokenKind::Less>;
    case TokenKind::LessEqual: return binaryFor<TokenKind::LessEqual>;
    case TokenKind::Greater: return binaryFor<TokenKind::Greater>;
    case TokenKind::GreaterEqual: return binaryFor<TokenKind::GreaterEqual>;
    case TokenKind::Equal: return binaryFor<TokenKind::Equal>;
    case TokenKind::NotEqual: return binaryFor<TokenKind::NotEqual>;
    default: return binary;
    }
}

void CodeRunner::logicalNot(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    Number number;
    if (tryNumber(interpreter, op, number)) {
        number.store(result);
        return;
    }
    Value operand;
    op.right->run(interpreter, *op.right, operand);
    result = applyNot(operand);
    if (result.signal() == ControlSignal::OperandError)
        interpreter.runtimeError("unsupported operand type", op.node->token);
}

void CodeRunner::index(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    Value container;
    op.left->run(interpreter, *op.left, container);
    Value key;
    op.right->run(interpreter, *op.right, key);
    interpreter.indexValue(container, key, result);
    if (result.signal() == ControlSignal::OperandError)
        interpreter.runtimeError("unsupported operand type", op.node->token);
}

// An element read for its value alone: no attributes, and a number from an
// array variable comes out plain.
void CodeRunner::indexOperand(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    Number number;
    if (op.form == NumberForm::LocalEntry) {
        // The element found once: a plain number, or else the value itself.
        const Value* element = nullptr;
        if (findLocalEntry(interpreter, op, element)) {
            if (numberFromValue(element, number))
                number.store(result);
            else if (element)
                result = *element;
            return;
        }
    } else if (tryNumber(interpreter, op, number)) {
        number.store(result);
        return;
    }
    Value key;
    if (const Value* variable = borrowedLeft(interpreter, op)) {
        if (const Value* peeked = peekOperand(interpreter, *op.right)) {
            interpreter.readElement(*variable, *peeked, result);
            return;
        }
        op.right->run(interpreter, *op.right, key);
        interpreter.readElement(*variable, key, result);
        return;
    }
    Value container;
    op.left->run(interpreter, *op.left, container);
    op.right->run(interpreter, *op.right, key);
    interpreter.readElement(container, key, result);
}

// Evaluates the arguments of `op` onto the argument stack; where they start.
size_t CodeRunner::pushArguments(Interpreter& interpreter, const Op& op) {
    size_t argBase = interpreter.argStack_.size();
    for (const Op* argument : op.list) {
        Value value;
        argument->run(interpreter, *argument, value);
        interpreter.argStack_.push_back(std::move(value));
    }
    return argBase;
}

// What member does once its receiver is evaluated: the arguments, then the
// method table or the object's member.
void CodeRunner::memberOn(Interpreter& interpreter, const Op& op, const Value& receiver, Value& result) {
    Lib* table = interpreter.methodTableFor(receiver.type());
    if (table && op.list.size() <= InlineArguments::kCapacity) {
        tableMethod(interpreter, op, *table, receiver, result);
        return;
    }
    size_t argBase = pushArguments(interpreter, op);
    auto* node = static_cast<const BinaryOpNode*>(op.node);
    interpreter.dispatchMember(node, receiver, argBase, result, !op.operandOnly);
    if (!op.operandOnly && result.signal() == ControlSignal::OperandError)
        interpreter.runtimeError("unsupported operand type", node->token);
}

// A member access: a field, a method of a script object, or a method of the
// string, array or dictionary tables.
void CodeRunner::member(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    Number number;
    if (tryNumber(interpreter, op, number)) {
        number.store(result);
        return;
    }
    auto* node = static_cast<const BinaryOpNode*>(op.node);
    result.setNull();
    Value evaluated;
    const Value* receiver = borrowedLeft(interpreter, op);
    if (!receiver || !interpreter.methodTableFor(receiver->type())) receiver = interpreter.tableReceiver(node);
    if (!receiver) {
        op.left->run(interpreter, *op.left, evaluated);
        receiver = &evaluated;
    }
    memberOn(interpreter, op, *receiver, result);
}

namespace {

// The arguments of a table method: evaluated into values of their own, or
// lent where they live when they are local variables and nothing evaluated
// after them can change those. Table methods take their arguments as
// constants and never run script code, so a lent variable cannot change
// while the method runs; a lent argument reads as `local` gives it.
class TableArguments {
public:
    TableArguments(Interpreter& interpreter, const Op& op) : count_(op.list.size()) {
        for (size_t i = 0; i < count_; ++i) {
            const Op& argument = *op.list[i];
            Value* target = &values()[i];
            if (op.lendArguments && argument.code == OpCode::Local && !interpreter.stopped()) {
                if (const Value* variable = CodeRunner::setLocal(interpreter, argument)) {
                    new (target) Value(Value::view(*variable));
                    CodeRunner::markLocalRead(*target, argument.name);
                    lent_ |= 1u << i;
                    continue;
                }
            }
            new (target) Value();
            argument.run(interpreter, argument, *target);
        }
    }
    ~TableArguments() {
        for (size_t i = 0; i < count_; ++i) {
            if (lent_ & (1u << i)) values()[i].endView();
            values()[i].~Value();
        }
    }
    TableArguments(const TableArguments&) = delete;
    TableArguments& operator=(const TableArguments&) = delete;
    MethodArgs args() { return MethodArgs(count_ ? values() : nullptr, count_); }

private:
    Value* values() { return std::launder(reinterpret_cast<Value*>(storage_)); }

    alignas(Value) unsigned char storage_[InlineArguments::kCapacity * sizeof(Value)];
    size_t count_;
    unsigned lent_ = 0;
};

// A single argument that is a local variable, lent where it lives as
// TableArguments lends it.
class LentArgument {
public:
    LentArgument(const Op& argument, const Value& variable) : value_(Value::view(variable)) {
        CodeRunner::markLocalRead(value_, argument.name);
    }
    ~LentArgument() { value_.endView(); }
    LentArgument(const LentArgument&) = delete;
    LentArgument& operator=(const LentArgument&) = delete;
    MethodArgs args() const { return MethodArgs(&value_, 1); }

private:
    Value value_;
};

// The local variable a call's only argument lends, or null when the call has
// another shape or the variable is not set.
const Value* lentOnly(Interpreter& interpreter, const Op& op) {
    if (op.list.size() != 1 || !op.lendArguments || op.list[0]->code != OpCode::Local) return nullptr;
    return CodeRunner::setLocal(interpreter, *op.list[0]);
}

[[gnu::noinline]] Outcome runRowWithArguments(Interpreter& interpreter, const Op& op, const MethodRow& row,
                                               const Value& receiver, Value& result) {
    TableArguments arguments(interpreter, op);
    return row.handler(receiver, arguments.args(), result);
}

// Runs `row` on `receiver` with the arguments of `op`.
inline Outcome runRow(Interpreter& interpreter, const Op& op, const MethodRow& row, const Value& receiver,
                      Value& result) {
    if (const Value* variable = lentOnly(interpreter, op)) {
        LentArgument argument(*op.list[0], *variable);
        return row.handler(receiver, argument.args(), result);
    }
    return runRowWithArguments(interpreter, op, row, receiver, result);
}

} // namespace

// A method of the string, array or dictionary table, its few arguments kept
// on the native stack: what dispatchMember does for these receivers.
void CodeRunner::tableMethod(Interpreter& interpreter, const Op& op, Lib& table, const Value& receiver,
                             Value& result) {
    TableArguments arguments(interpreter, op);
    auto* member = static_cast<const MemberNode*>(static_cast<const BinaryOpNode*>(op.node)->right);
    if (!table.invoke(member->token.text, Interpreter::memberMethodCode(member), receiver,
                      arguments.args(), result))
        interpreter.runtimeError(table.message(), member->token);
    if (!op.operandOnly && result.signal() == ControlSignal::OperandError)
        interpreter.runtimeError("unsupported operand type", op.node->token);
}

void CodeRunner::localTableMethod(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    const Value* receiver = slot(interpreter, *op.left);
    const MethodRow* row = receiver ? op.methods->row(receiver->type()) : nullptr;
    if (!row) {
        member(interpreter, op, result);
        return;
    }
    result.setNull();
    if (runRow(interpreter, op, *row, *receiver, result) == Outcome::WrongCount) [[unlikely]]
        interpreter.runtimeError(row->wrongCount, static_cast<const BinaryOpNode*>(op.node)->right->token);
    if (!op.operandOnly && result.signal() == ControlSignal::OperandError)
        interpreter.runtimeError("unsupported operand type", op.node->token);
}

const TableRows* CodeRunner::methodRows(const MemberNode* member) {
    MethodCode code = Interpreter::memberMethodCode(member);
    return member->isCall && code != MethodCode::Unknown ? &tableRowsOf(code) : nullptr;
}

bool CodeRunner::isQuietArgument(const Op& op) { return op.code == OpCode::Local || op.code == OpCode::Constant || !op.node; }

// Runs the method only when every argument is at hand: an unset variable is
// left to the general way, which reports it.
bool CodeRunner::numberTableMethod(Interpreter& interpreter, const Op& op, Number& out) {
    const Value* receiver = slot(interpreter, *op.left);
    const MethodRow* row = receiver ? op.methods->reader(receiver->type()) : nullptr;
    if (!row || interpreter.stopped_) return false;
    Value result;
    result.setNull();
    Outcome outcome;
    if (const Value* variable = lentOnly(interpreter, op)) {
        LentArgument argument(*op.list[0], *variable);
        outcome = row->handler(*receiver, argument.args(), result);
    } else {
        for (const Op* argument : op.list) {
            if (argument->code != OpCode::Local) continue;
            const Value* value = slot(interpreter, *argument);
            if (!value || value->isUndefined()) return false;
        }
        outcome = runRowWithArguments(interpreter, op, *row, *receiver, result);
    }
    return outcome == Outcome::Done && numberFromValue(&result, out);
}

} // namespace vorn

namespace vorn {

// `_len(x)`: the argument evaluated as the built-in does.
void CodeRunner::length(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    Value argument;
    op.right->run(interpreter, *op.right, argument);
    lengthOf(interpreter, argument, op.node->token, result);
}

void CodeRunner::arrayLiteral(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    result = Value::makeArray(0);
    if (!result.array()) throw std::bad_alloc(); // no storage could be made
    std::vector<Value>& items = result.array()->items;
    items.reserve(op.list.size());
    for (const Op* element : op.list) {
        Value item;
        element->run(interpreter, *element, item);
        items.push_back(std::move(item));
    }
}

// `_fun("name", ...)` with the name written as a literal: the function was
// looked up once, when compiling. The arguments are evaluated left to right
// even when there is no such function; the result stays NULL unless the
// function sets it.
void CodeRunner::libraryCall(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    result.setNull();
    size_t count = op.list.size();
    auto run = [&](Value* arguments) {
        for (size_t i = 0; i < count; ++i) op.list[i]->run(interpreter, *op.list[i], arguments[i]);
        if (op.library && op.library->accepts(count)) op.library->code(interpreter, std::span<Value>(arguments, count), result);
    };
    if (count <= InlineArguments::kCapacity) {
        InlineArguments arguments(count);
        run(arguments.data());
    } else {
        std::vector<Value> arguments(count);
        run(arguments.data());
    }
}

} // namespace vorn
