// Method calls on script objects, compiled: `o.m(args)`, `self.m(args)` and
// `list[i].m(args)`. The receiver is read as the tree walker reads it; the
// method is found through the member
// cache, and the arguments go straight into the callee's frame. Anything out
// of the ordinary (a receiver that is no object, a member that is no method,
// a private one, arguments to complete from defaults, an error on the way)
// goes the general way, which reports it as it always did.
#include "builtins/DictIterator.h"
#include "compile/CodeRunner.h"
#include "eval/Interpreter.h"
#include "values/Storage.h"

#include <memory>

namespace vorn {
namespace {

// `o.m()`: the parser passes one absent argument for the empty parentheses.
bool hasEmptyParentheses(const MemberNode* member) { return member->args.size() == 1 && !member->args[0]; }

// The script method an object member holds, or null for anything else.
const FunctionDefNode* methodOf(const Value* member) {
    if (!member || !member->is(ValueType::Handle) || member->handleKind() != HandleKind::Function ||
        member->funcType() != FuncType::Member)
        return nullptr;
    return static_cast<const FunctionDefNode*>(member->handle());
}

// The cell of `iterator` for a step of `dict.method(it)` (bindIteratorStep's
// form) where `dictionary` is a DICT with storage, else null.
DictIteratorCell* walkedCell(const Interpreter& interpreter, const Value& dictionary, const Value& iterator) {
    if (interpreter.stopped() || !dictionary.is(ValueType::Dict) || !dictionary.dict()) return nullptr;
    return DictIteratorCell::of(iterator);
}

} // namespace

// The step of `d.next(it)` on local variables: the walk advanced, and the
// iterator's variable given; null when they are no walk, which then went
// the table's way into `result`.
const Value* CodeRunner::advanceLocalWalk(Interpreter& interpreter, const Op& op, Value& result) {
    const Value* dictionary = interpreter.slotValue(op.left->slot, op.left->name);
    const Value* iterator = interpreter.slotValue(op.list[0]->slot, op.list[0]->name);
    DictIteratorCell* cell = walkedCell(interpreter, *dictionary, *iterator);
    if (!cell) {
        localTableMethod(interpreter, op, result);
        return nullptr;
    }
    result.reset();
    cell->advance(*dictionary);
    if (!op.operandOnly && iterator->signal() == ControlSignal::OperandError)
        interpreter.runtimeError("unsupported operand type", op.node->token);
    return iterator;
}

// next gives the iterator as its variable reads, unless nobody sees it.
void CodeRunner::localIteratorNext(Interpreter& interpreter, const Op& op, Value& result) {
    const Value* iterator = advanceLocalWalk(interpreter, op, result);
    if (!iterator || op.resultUnused) return;
    // A copy made in place of the empty result: nothing to release.
    std::destroy_at(&result);
    std::construct_at(&result, *iterator);
    markLocalRead(result, op.list[0]->name);
}

template <bool (DictIteratorCell::*kAtLimit)(const Value&)>
bool CodeRunner::iteratorAtLimit(Interpreter& interpreter, const Op& op, Number& out) {
    const Value* dictionary = interpreter.slotValue(op.left->slot, op.left->name);
    const Value* iterator = interpreter.slotValue(op.list[0]->slot, op.list[0]->name);
    DictIteratorCell* cell = walkedCell(interpreter, *dictionary, *iterator);
    if (!cell) return numberTableMethod(interpreter, op, out);
    out = Number::integer((cell->*kAtLimit)(*dictionary) ? 1 : 0);
    return true;
}

bool CodeRunner::numberIteratorEnd(Interpreter& interpreter, const Op& op, Number& out) {
    return iteratorAtLimit<&DictIteratorCell::atEnd>(interpreter, op, out);
}

bool CodeRunner::numberIteratorRend(Interpreter& interpreter, const Op& op, Number& out) {
    return iteratorAtLimit<&DictIteratorCell::atFirst>(interpreter, op, out);
}

bool CodeRunner::isObjectMethodCall(const MemberNode* member) {
    // A name of the string, array and dictionary methods is mostly called on
    // those, which the general handler serves at once; objects with such a
    // method still get it from there.
    return member->isCall && !member->args.empty() && Interpreter::memberMethodCode(member) == MethodCode::Unknown;
}

bool CodeRunner::isPrivateMember(const MemberNode* member) {
    return Interpreter::isPrivateMember(member->token.text);
}

// A member call whose receiver may be an object. The receiver is found
// without side effects where it is a local variable or an element of a local
// array; a receiver named by a global variable goes to the general handler,
// which may read a string, array or dictionary where it lives; any other is
// evaluated first. (Kept free of locals, so that each way out is a jump.)
void CodeRunner::memberCall(Interpreter& interpreter, const Op& op, Value& result) {
    const Op& left = *op.left;
    if (left.code == OpCode::Local) {
        const Value* variable = interpreter.slotValue(left.slot, left.name);
        if (variable->is(ValueType::Class) && !interpreter.stopped_)
            return localObjectCall(interpreter, op, *variable, result);
        return member(interpreter, op, result);
    }
    if (left.code == OpCode::Index && left.borrowLeft) return elementObjectCall(interpreter, op, result);
    if (left.node->kind != NodeKind::Name) return evaluatedObjectCall(interpreter, op, result);
    member(interpreter, op, result);
}

// A receiver that is no variable, evaluated as the general handler evaluates
// it; an object has its method called here, anything else goes on in memberOn.
void CodeRunner::evaluatedObjectCall(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    result.setNull();
    Value receiver;
    op.left->run(interpreter, *op.left, receiver);
    if (!receiver.is(ValueType::Class) || interpreter.stopped_) return memberOn(interpreter, op, receiver, result);
    bool throughSelf = receiver.nameAttr() == kSelfNameId && !receiver.hasMark(kElementMark) &&
                       !Interpreter::isElementRead(op.left->node);
    objectMethod(interpreter, op, receiver, throughSelf, result);
}

// An object in a local variable: the receiver as the variable reads.
void CodeRunner::localObjectCall(Interpreter& interpreter, const Op& op, const Value& variable, Value& result) {
    result.reset();
    result.setNull();
    Value receiver = variable;
    markLocalRead(receiver, op.left->name);
    objectMethod(interpreter, op, receiver, op.left->name == kSelfNameId, result);
}

// `list[i]` on a local array whose key changes no variable (so the array is
// read after the key without a difference).
void CodeRunner::elementObjectCall(Interpreter& interpreter, const Op& op, Value& result) {
    const Op& left = *op.left;
    const Value* container = interpreter.slotValue(left.left->slot, left.left->name);
    if (!container->is(ValueType::Array) || !container->array() || interpreter.stopped_) {
        member(interpreter, op, result);
        return;
    }
    result.reset();
    result.setNull();
    // An INT in a local variable is read where it lives; any other key is
    // evaluated.
    Value key;
    int64_t position = -1;
    const Value* keyVariable = left.right->code == OpCode::Local ? interpreter.slotValue(left.right->slot, left.right->name)
                                                        : nullptr;
    bool keyInVariable = keyVariable && keyVariable->is(ValueType::Int);
    if (keyInVariable) {
        position = keyVariable->intValue();
    } else {
        left.right->run(interpreter, *left.right, key);
        if (key.is(ValueType::Int)) position = key.intValue();
        // The key may have changed the variable: it is looked at again.
        container = interpreter.slotValue(left.left->slot, left.left->name);
    }
    const ArrayStorage* items = container->array();
    if (items && position >= 0 && static_cast<size_t>(position) < items->items.size() &&
        items->items[static_cast<size_t>(position)].is(ValueType::Class) && !interpreter.stopped_) {
        // The element as indexing reads it, with the attributes of the array
        // as its variable reads; an element is never self itself.
        Value receiver = items->items[static_cast<size_t>(position)];
        if (container->hasAttrs()) receiver.mergeAttrs(*container);
        receiver.setNameAttr(left.left->name);
        receiver.setGlobalAttr(GlobalAttr::No);
        objectMethod(interpreter, op, receiver, false, result);
        return;
    }
    // What the index handler does with the array and the key, each as its
    // variable reads.
    if (keyInVariable) {
        key = *keyVariable;
        key.setNameAttr(left.right->name);
        key.setGlobalAttr(GlobalAttr::No);
    }
    Value array = container ? *container : Value();
    array.setNameAttr(left.left->name);
    array.setGlobalAttr(GlobalAttr::No);
    Value evaluated;
    interpreter.indexValue(array, key, evaluated);
    if (evaluated.signal() == ControlSignal::OperandError)
        interpreter.runtimeError("unsupported operand type", left.node->token);
    memberOn(interpreter, op, evaluated, result);
}

// A method call on an object, the receiver evaluated. When the arguments
// are few enough for the native stack and bound to the parameters after self
// in order, the method's frame takes the receiver (moved from `receiver`) as
// self, the arguments and then the defaults as they were made; callMethod
// does the rest, and reports.
void CodeRunner::objectMethod(Interpreter& interpreter, const Op& op, Value& receiver, bool throughSelf,
                              Value& result) {
    auto* member = static_cast<const MemberNode*>(static_cast<const BinaryOpNode*>(op.node)->right);
    bool noArguments = hasEmptyParentheses(member);
    size_t count = noArguments ? 0 : op.list.size();
    // The general way, with the arguments on the argument stack from argBase.
    auto callGenerally = [&](size_t argBase) {
        interpreter.callMethod(receiver, *op.key, throughSelf, member, argBase,
                               interpreter.argStack_.size() - argBase, result);
        interpreter.argStack_.resize(argBase);
        if (!op.operandOnly && result.signal() == ControlSignal::OperandError)
            interpreter.runtimeError("unsupported operand type", op.node->token);
    };
    if (count + 1 > InlineArguments::kCapacity) {
        callGenerally(pushArguments(interpreter, op));
        return;
    }
    // Self's place comes first; it is filled once the method is known.
    PendingArguments arguments;
    arguments.makeNext();
    for (size_t i = 0; i < count; ++i) {
        const Op& argument = *op.list[i];
        // A local variable that is set as `local` reads it, without the call;
        // an operator's plain number is what its value would be.
        if (argument.code == OpCode::Local && !interpreter.stopped_) {
            const Value* variable = interpreter.slotValue(argument.slot, argument.name);
            if (!variable->isUndefined()) {
                Value& value = arguments.makeCopy(*variable);
                markLocalRead(value, argument.name);
                continue;
            }
        }
        Value& value = arguments.makeNext();
        Number number;
        if (argument.numberValue() && !interpreter.stopped_ && argument.number(interpreter, argument, number)) {
            number.store(value);
            continue;
        }
        argument.run(interpreter, argument, value);
    }

    Value* values = arguments.data();
    const FunctionDefNode* definition = nullptr;
    DictStorage* members = receiver.objectStorage();
    if (members && !interpreter.stopped_ && (throughSelf || !op.privateMember))
        definition = methodOf(interpreter.memberCache_.read(op.site, *members, *op.key));
    // Self and the arguments, then the defaults of the parameters after them
    // (not a single argument is taken while the first one is UNDEFINED).
    size_t params = definition ? definition->params.size() : 0;
    bool bound = params > count && params <= InlineArguments::kCapacity &&
                 (noArguments || (count > 0 && !values[1].isUndefined()));
    if (!bound) {
        size_t argBase = interpreter.argStack_.size();
        if (noArguments) interpreter.argStack_.emplace_back();
        for (size_t i = 1; i <= count; ++i) interpreter.argStack_.push_back(std::move(values[i]));
        callGenerally(argBase);
        return;
    }
    if (!interpreter.enterCall(member->token)) return;
    for (size_t number = count; number + 1 < params; ++number) {
        Value& value = arguments.makeNext();
        if (!interpreter.methodDefault(definition, number, member->token, value)) return;
    }
    // Self's place is still the empty value made for it: nothing to release.
    std::destroy_at(&values[0]);
    std::construct_at(&values[0], std::move(receiver));
    const CompiledBody& body = interpreter.compiledBody(definition);
    interpreter.beginCall<Interpreter::CallKind::Method>(body, values);
    arguments.handedOver();
    interpreter.finishCall<Interpreter::CallKind::Method>(definition, body, result);
}

} // namespace vorn
