// The handlers of compiled operations. Each one does what the tree walker does
// for its node, in the same order and with the same messages, minus the
// decisions that compiling took once.
#pragma once

#include "compile/CompiledBody.h"
#include "values/NumberOps.h"

#include <memory>
#include <new>

namespace vorn {

class Interpreter;
class DictIteratorCell;
class Lib;
struct DictStorage;

// Two plain numbers: the operator computed directly, as the numeric fast path
// of the tree walker does; false for anything else and where the operator
// gives the error result.
inline bool numberOperation(TokenKind op, const Value& left, const Value& right, Number& out) {
    if (left.is(ValueType::Int) && right.is(ValueType::Int))
        return intOperation(op, left.intValue(), right.intValue(), out);
    bool leftNumber = left.is(ValueType::Int) || left.is(ValueType::Float);
    bool rightNumber = right.is(ValueType::Int) || right.is(ValueType::Float);
    if (!leftNumber || !rightNumber) return false;
    auto asDouble = [](const Value& value) {
        return value.is(ValueType::Int) ? static_cast<double>(value.intValue()) : value.floatValue();
    };
    return floatOperation(op, asDouble(left), asDouble(right), out);
}

// The evaluated arguments of a call with few arguments, kept on the native
// stack; only the `count` values in use are made and destroyed.
class InlineArguments {
public:
    static constexpr size_t kCapacity = 4;
    explicit InlineArguments(size_t count) : count_(count) {
        for (size_t i = 0; i < count_; ++i) new (&storage_[i * sizeof(Value)]) Value();
    }
    ~InlineArguments() {
        for (size_t i = 0; i < count_; ++i) (*this)[i].~Value();
    }
    InlineArguments(const InlineArguments&) = delete;
    InlineArguments& operator=(const InlineArguments&) = delete;
    Value* data() { return count_ ? std::launder(reinterpret_cast<Value*>(storage_)) : nullptr; }
    Value& operator[](size_t i) { return data()[i]; }

private:
    alignas(Value) unsigned char storage_[kCapacity * sizeof(Value)];
    size_t count_;
};

// Values made one by one in raw storage on the native stack: only those made
// are destroyed, unless the callee's frame has taken them over.
class PendingArguments {
public:
    PendingArguments() = default;
    ~PendingArguments() { std::destroy_n(data(), made_); }
    PendingArguments(const PendingArguments&) = delete;
    PendingArguments& operator=(const PendingArguments&) = delete;
    Value& makeNext() { return *new (&storage_[made_++ * sizeof(Value)]) Value(); }
    // A copy of `source`, made in place.
    Value& makeCopy(const Value& source) { return *new (&storage_[made_++ * sizeof(Value)]) Value(source); }
    Value* data() { return std::launder(reinterpret_cast<Value*>(storage_)); }
    // The values now belong to the frame that took them.
    void handedOver() { made_ = 0; }

private:
    alignas(Value) unsigned char storage_[InlineArguments::kCapacity * sizeof(Value)];
    size_t made_ = 0;
};

struct CodeRunner {
    // Constructs left to the tree walker: the node evaluated as a value, or
    // as an operand (Interpreter::evaluateOperand).
    static void tree(Interpreter& interpreter, const Op& op, Value& result);
    static void treeOperand(Interpreter& interpreter, const Op& op, Value& result);
    // Expressions
    static void nothing(Interpreter& interpreter, const Op& op, Value& result);
    static void constant(Interpreter& interpreter, const Op& op, Value& result);
    static void local(Interpreter& interpreter, const Op& op, Value& result);
    static void binary(Interpreter& interpreter, const Op& op, Value& result);
    template <TokenKind kOp>
    static void binaryFor(Interpreter& interpreter, const Op& op, Value& result);
    // `binary` made for the one operator `op` where it has its own form.
    static OpHandler binaryHandler(TokenKind op);
    // A chain of "+" (`a + b + c`, as `(a + b) + c`) ending in `op`: its
    // plain-number form when it has one, else the operands in turn and a
    // STRING result made once (RunConcatenation.cpp).
    static void concatenation(Interpreter& interpreter, const Op& op, Value& result);
    static void logicalNot(Interpreter& interpreter, const Op& op, Value& result);
    static void index(Interpreter& interpreter, const Op& op, Value& result);
    static void indexOperand(Interpreter& interpreter, const Op& op, Value& result);
    // A call by name with one argument per parameter, or fewer (the rest
    // taking defaults), few enough for the native stack; callBound: others.
    static void call(Interpreter& interpreter, const Op& op, Value& result);
    static void callWithDefaults(Interpreter& interpreter, const Op& op, Value& result);
    // A call whose callee's returned expression is compiled in the caller
    // (RunInlined.cpp): its plain number where it has one, else the call.
    static void inlineCall(Interpreter& interpreter, const Op& op, Value& result);
    static bool numberInlined(Interpreter& interpreter, const Op& op, Number& out);
    template <bool kDefaults>
    static void callDirectly(Interpreter& interpreter, const Op& op, Value& result);
    template <bool kDefaults>
    static bool makeArguments(Interpreter& interpreter, const Op& op, const FunctionDefNode* definition,
                              size_t implicitParams, PendingArguments& arguments);
    // `Class(args)`: a new object.
    static void construct(Interpreter& interpreter, const Op& op, Value& result);
    static void callBound(Interpreter& interpreter, const Op& op, Value& result);
    static void libraryCall(Interpreter& interpreter, const Op& op, Value& result);
    // A built-in with its arguments compiled (RunBuiltins.cpp).
    static void builtinCall(Interpreter& interpreter, const Op& op, Value& result);
    static void length(Interpreter& interpreter, const Op& op, Value& result);
    // Its plain-number form for `_len(local)`: the length of the array,
    // dictionary or string the variable holds (RunCalls.cpp).
    static bool numberLength(Interpreter& interpreter, const Op& op, Number& out);
    static void arrayLiteral(Interpreter& interpreter, const Op& op, Value& result);
    // `{k: v, ...}`: the keys in Op::list, the values in Op::other (RunLiterals.cpp).
    static void dictLiteral(Interpreter& interpreter, const Op& op, Value& result);
    // Global variables, calls of function values and method definitions
    // (RunNames.cpp).
    static void global(Interpreter& interpreter, const Op& op, Value& result);
    static void assignGlobal(Interpreter& interpreter, const Op& op, Value& result);
    static void callValue(Interpreter& interpreter, const Op& op, Value& result);
    static void defineMethod(Interpreter& interpreter, const Op& op, Value& result);
    static void member(Interpreter& interpreter, const Op& op, Value& result);
    static void tableMethod(Interpreter& interpreter, const Op& op, Lib& table, const Value& receiver,
                            Value& result);
    // `name.method(args)` on a local variable (Op::methods, Op::borrowLeft):
    // a string, array or dictionary receiver has its method's row called at
    // once; anything else goes through member.
    static void localTableMethod(Interpreter& interpreter, const Op& op, Value& result);
    // Its plain-number form for a method that only reads (TableRows::readers),
    // the arguments being local variables or literals.
    static bool numberTableMethod(Interpreter& interpreter, const Op& op, Number& out);
    // Their forms for a dictionary walk's steps (RunMembers.cpp).
    static void localIteratorNext(Interpreter& interpreter, const Op& op, Value& result);
    static const Value* advanceLocalWalk(Interpreter& interpreter, const Op& op, Value& result);
    static bool numberIteratorEnd(Interpreter& interpreter, const Op& op, Number& out);
    static bool numberIteratorRend(Interpreter& interpreter, const Op& op, Number& out);
    // Their common part: 1 when the walk is over in the iterator's direction, as `kAtLimit` tells.
    template <bool (DictIteratorCell::*kAtLimit)(const Value&)>
    static bool iteratorAtLimit(Interpreter& interpreter, const Op& op, Number& out);
    // Whether `op`, an argument of a call, may be read without an effect: a
    // local variable, a literal, or the absent argument of `()`.
    static bool isQuietArgument(const Op& op);
    // The rows of a called member's method code, or null for a name of no table.
    static const TableRows* methodRows(const MemberNode* member);
    // Member access and method calls on script objects (RunMembers.cpp).
    static void memberCall(Interpreter& interpreter, const Op& op, Value& result);
    static void localObjectCall(Interpreter& interpreter, const Op& op, const Value& variable, Value& result);
    static void elementObjectCall(Interpreter& interpreter, const Op& op, Value& result);
    static void evaluatedObjectCall(Interpreter& interpreter, const Op& op, Value& result);
    static size_t pushArguments(Interpreter& interpreter, const Op& op);
    static void memberOn(Interpreter& interpreter, const Op& op, const Value& receiver, Value& result);
    static void objectMethod(Interpreter& interpreter, const Op& op, Value& receiver, bool throughSelf,
                             Value& result);
    // Statements
    static void assignElement(Interpreter& interpreter, const Op& op, Value& result);
    static bool storeIntoLocal(Interpreter& interpreter, const Op& op, Value& result);
    static bool storeElementDirectly(Interpreter& interpreter, const Op& op);
    static bool storeField(Interpreter& interpreter, const Op& op, Value& result);
    static bool storeFieldValue(Interpreter& interpreter, const Op& op, DictStorage& fields, Value& result);
    static void assignLocal(Interpreter& interpreter, const Op& op, Value& result);
    static void storeNumber(Interpreter& interpreter, const Op& op, const Number& number);
    static void assignValue(Interpreter& interpreter, const Op& op, Value& result);
    // `s = s + x1 + ... + xn`: a STRING that `s` alone holds is extended in
    // place; anything else is assigned as assignLocal assigns it.
    static void appendLocal(Interpreter& interpreter, const Op& op, Value& result);
    template <TokenKind kOp>
    static void updateLocal(Interpreter& interpreter, const Op& op, Value& result);
    // Its general way, out of line so that the quick one needs no frame.
    template <TokenKind kOp>
    static void updateGenerally(Interpreter& interpreter, const Op& op, Value& result);
    // `updateLocal` made for the arithmetic operator `op`; null for others.
    static OpHandler updateHandler(TokenKind op);
    // Evaluates a condition into `result` and tests it.
    static bool holds(Interpreter& interpreter, const Op& condition, Value& result);
    static bool testCondition(Interpreter& interpreter, const Op& condition, Value& result);
    template <TokenKind kCompare>
    static bool localTestHolds(Interpreter& interpreter, const Op& condition, Value& result);
    // Runs a loop's step: `i++` on an INT in place.
    static void step(Interpreter& interpreter, const Op& step, Value& result);
    static void block(Interpreter& interpreter, const Op& op, Value& result);
    static void ifStatement(Interpreter& interpreter, const Op& op, Value& result);
    static void whileStatement(Interpreter& interpreter, const Op& op, Value& result);
    template <TokenKind kCompare>
    static void whileCompare(Interpreter& interpreter, const Op& op, Value& result);
    // whileCompare made for a localTest `condition`'s comparison; null for another condition.
    static OpHandler whileCompareHandler(const Op& condition);
    static void forStatement(Interpreter& interpreter, const Op& op, Value& result);
    static void returnStatement(Interpreter& interpreter, const Op& op, Value& result);
    static void breakStatement(Interpreter& interpreter, const Op& op, Value& result);
    static void continueStatement(Interpreter& interpreter, const Op& op, Value& result);

    // The value an assignment stores: an operator's plain number, as the tree
    // walker computes it, or else the value of `op` (the compiled `node`).
    static void storedValue(Interpreter& interpreter, const SyntaxNode* node, const Op& op, Value& result);

    // Plain-number forms (Op::number) of literals, variables, operators and
    // array elements: the same value, read without side effects and without a
    // Value; false when the operands are not all plain numbers.
    static bool numberConstant(Interpreter& interpreter, const Op& op, Number& out);
    static bool numberLocal(Interpreter& interpreter, const Op& op, Number& out);
    static bool numberGlobal(Interpreter& interpreter, const Op& op, Number& out);
    static bool numberNot(Interpreter& interpreter, const Op& op, Number& out);
    using Operand = vorn::Operand; // Opcodes.h
    // The plain-number form of the operator `op` made for its operands'
    // kinds; null for an operator that takes no numbers.
    static NumberHandler numberHandler(Operand left, Operand right, TokenKind op);
    static bool numberElement(Interpreter& interpreter, const Op& op, Number& out);
    static bool numberLocalElement(Interpreter& interpreter, const Op& op, Number& out);
    static bool numberField(Interpreter& interpreter, const Op& op, Number& out);
    static bool numberLocalField(Interpreter& interpreter, const Op& op, Number& out);
    static bool fieldNumber(Interpreter& interpreter, const Op& op, const Value* object, Number& out);
    // Fields of objects in local variables (RunFields.cpp): the field a
    // numberLocalField operand reads; the plain-number form of operator `op`
    // with such a field as an operand (null when neither is one); and
    // `local.field = a op b` storing a plain number in place.
    static const Value* localField(Interpreter& interpreter, const Op& access);
    static NumberHandler fieldNumberHandler(const Op& left, const Op& right, TokenKind op);
    static void assignField(Interpreter& interpreter, const Op& op, Value& result);
    // An element of a local array, dictionary or object by a key that
    // peekOperand reads.
    static bool numberLocalEntry(Interpreter& interpreter, const Op& op, Number& out);
    // The value of an operand where it lives, when reading it has no effect:
    // a literal, a local variable that is set, or an element of a local array
    // at a literal or local INT index within its bounds; else null. The value
    // is read for its content alone (no attributes).
    static const Value* peekOperand(Interpreter& interpreter, const Op& op);
    static bool isPeekable(const Op& op); // whether peekOperand may answer for op

    // The frame slot a `local` operation reads (never null: compiled code runs
    // in the frame laid out for it). Defined in NumberShapes.h.
    static const Value* slot(Interpreter& interpreter, const Op& local);
    // The same while the variable is set, else null.
    static const Value* setLocal(Interpreter& interpreter, const Op& local);
    // Gives `value`, a copy of the local variable `name`, what a read of that
    // variable gives it: the variable's name and no global mark.
    static void markLocalRead(Value& value, NameId name) {
        value.setNameAttr(name);
        value.setGlobalAttr(GlobalAttr::No);
    }
    // Stores a copy of `source`, the local variable `name`, into `target` as a
    // read of that variable gives it.
    static void copyLocalRead(Value& target, const Value& source, NameId name) {
        target = source;
        markLocalRead(target, name);
    }

    // Fused statements (RunFused.cpp): whole common shapes run by one handler,
    // each falling back to the general handler's way when an operand is not
    // the kind it expects.
    // `x = a op b` for an arithmetic operator whose operands are read as the
    // kinds say: the number goes straight into the slot; null for another
    // operator.
    static OpHandler assignNumberHandler(TokenKind op, Operand left, Operand right);
    // `x = local[i]`, `i` a local variable: a plain number is stored as
    // assignLocal stores it.
    static OpHandler assignLocalElementHandler();
    template <class Reader>
    static void assignLocalNumber(Interpreter& interpreter, const Op& op, Value& result);
    // `for (init; i cmp limit; i++)` (or `i--`, `i += n`, `i -= n` by an INT
    // literal) where the condition is a localTest on the variable the step
    // changes: while both are INTs, test and step are done here.
    // `local[i] = value` on an array, `i` a local variable, the value an
    // operator with a plain-number form (of the kinds given; `valueKind` says
    // how the value itself is read when `op` is no arithmetic operator): the
    // number replaces the element where it lives while `i` is in range.
    static OpHandler assignElementHandler(Operand valueKind, TokenKind op, Operand left, Operand right);
    template <class Reader>
    static void assignElementNumber(Interpreter& interpreter, const Op& op, Value& result);
    // `x = y` for local variables: a plain number is copied here as
    // assignValue copies it.
    static void copyLocal(Interpreter& interpreter, const Op& op, Value& result);
    // `local[i] = y` for local variables: a plain number is copied into the
    // element as storeElementDirectly copies it.
    static void copyIntoElement(Interpreter& interpreter, const Op& op, Value& result);
    template <TokenKind kCompare>
    static void countingFor(Interpreter& interpreter, const Op& op, Value& result);
    // countingFor made for the comparison of `op`'s condition, or null when
    // the loop has another shape.
    static OpHandler countingForHandler(const Op& op);

    // For the compiler: whether `access` (name.member) may be read as a field
    // without a method table or an error check, and the member's key.
    static bool isPlainFieldRead(const BinaryOpNode* access);
    // Whether `member` is a call for memberCall: one that names no method of
    // the method tables (so none of the methods every object has).
    static bool isObjectMethodCall(const MemberNode* member);
    // Whether the member's name marks it private.
    static bool isPrivateMember(const MemberNode* member);
    static const Value& memberKey(const MemberNode* member);
};

} // namespace vorn
