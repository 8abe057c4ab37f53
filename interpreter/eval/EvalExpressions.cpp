// The tree walker's entry point and the expression kinds: literals, operators,
// indexing, names, and calls of resolved functions.
#include "builtins/Builtins.h"
#include "compile/CompiledBody.h"
#include "eval/Interpreter.h"
#include "platform/Stack.h"
#include "values/Operators.h"
#include "values/Storage.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace vorn {

// Every evaluation first clears result, so a null node or a stopped run yields undefined; once
// runtimeError sets stopped_, each further evaluate returns at once and the run unwinds.
void Interpreter::evaluate(const SyntaxNode* node, Value& result) {
    result.reset();
    if (!node || stopped_) return;
    // Running out of memory stops the run at the innermost node being
    // evaluated; everything the failed step had built is released on the way.
    try {
        evaluateNode(node, result);
    } catch (const std::bad_alloc&) {
        outOfMemory(node, result);
    } catch (const std::length_error&) { // a size beyond what the platform can hold
        outOfMemory(node, result);
    }
}

void Interpreter::outOfMemory(const SyntaxNode* node, Value& result) {
    result.reset();
    // The check keeps an earlier error message from being replaced by this one.
    if (!stopped_) runtimeError("not enough memory", node->token);
}

void Interpreter::evaluateNode(const SyntaxNode* node, Value& result) {
    switch (node->kind) {
    case NodeKind::Empty: return;
    case NodeKind::NullLiteral: result.setNull(); return;
    case NodeKind::BinaryOp: evaluateBinary(static_cast<const BinaryOpNode*>(node), result); return;
    case NodeKind::NumberLiteral: {
        auto* number = static_cast<const NumberLiteralNode*>(node);
        // numberKind 0 marks an integer literal; any other value is read as a float.
        if (number->numberKind == 0)
            result.setInt(number->intValue);
        else
            result.setFloat(number->floatValue);
        return;
    }
    // Booleans evaluate to the integers 1 and 0.
    case NodeKind::BoolLiteral: result.setInt(static_cast<const BoolLiteralNode*>(node)->value ? 1 : 0); return;
    case NodeKind::StringLiteral: result.setString(static_cast<const StringLiteralNode*>(node)->text); return;
    case NodeKind::ArrayLiteral: evaluateArrayLiteral(static_cast<const ArrayLiteralNode*>(node), result); return;
    case NodeKind::DictLiteral: evaluateDictLiteral(static_cast<const DictLiteralNode*>(node), result); return;
    case NodeKind::Name: {
        // The common case inline: a local variable that is there, not called.
        auto* name = static_cast<const NameNode*>(node);
        // This sets the same name and not-global attributes that evaluateName sets for a local, so
        // both paths give the same Value; an undefined or absent local goes to evaluateName, which
        // reports it or makes the call.
        const Value* local = localAtHint(name);
        if (local && !local->isUndefined()) {
            result = *local;
            result.setNameAttr(name->nameId);
            result.setGlobalAttr(GlobalAttr::No);
            return;
        }
        evaluateName(name, result);
        return;
    }
    case NodeKind::Assign: evaluateAssign(static_cast<const AssignNode*>(node), result); return;
    case NodeKind::IncludedInits:
        evaluateIncludedInits(static_cast<const IncludedInitsNode*>(node), result);
        return;
    case NodeKind::MainDef: evaluateMainDef(static_cast<const MainDefNode*>(node), result); return;
    case NodeKind::BuiltinCall:
        callBuiltin(*this, BuiltinArguments(static_cast<const BuiltinCallNode*>(node)), result);
        return;
    // A FunctionDef evaluated as an expression is a method definition inside a class body, which
    // bindMethod attaches to self.
    case NodeKind::FunctionDef: bindMethod(static_cast<const FunctionDefNode*>(node), result); return;
    case NodeKind::Call: evaluateCall(static_cast<const CallNode*>(node), result); return;
    // Statements run only inside compiled bodies (compile/RunStatements.cpp).
    case NodeKind::FunctionBody:
    case NodeKind::Block:
    case NodeKind::IfStmt:
    case NodeKind::WhileStmt:
    case NodeKind::ForStmt:
    case NodeKind::Break:
    case NodeKind::Continue:
    case NodeKind::Return:
    case NodeKind::ClassDef:
    case NodeKind::Member:
    // These kinds leave result undefined here.
    case NodeKind::GlobalDecl: return;
    }
}

void Interpreter::evaluateBinary(const BinaryOpNode* node, Value& result) {
    // A chain of operators, indexes and member calls nests one level per link.
    if (stackBelow(stackLimit_)) {
        recursionTooDeep(node->token);
        return;
    }
    TokenKind op = node->op();
    Number number;
    // Index and dot are kept off the numeric path here because their results must carry the
    // element attributes that indexValue and memberAccess add, which a bare number would lose.
    if (op != TokenKind::LBracket && op != TokenKind::Dot && tryNumeric(node, number)) {
        number.store(result);
        return;
    }
    switch (op) {
    case TokenKind::Not: {
        Value operand;
        evaluateOperand(node->right, operand);
        result = applyNot(operand);
        break;
    }
    case TokenKind::LBracket: {
        Value container;
        evaluate(node->left, container);
        Value key;
        evaluateOperand(node->right, key);
        indexValue(container, key, result);
        break;
    }
    case TokenKind::Dot: memberAccess(node, result, true); break;
    default: {
        // A token that is not a value operator leaves result undefined.
        if (!isValueOperator(op)) return;
        Value left;
        evaluateOperand(node->left, left);
        Value right;
        evaluateOperand(node->right, right);
        // When intOperation declines an Int pair, as the numeric path does for a division by zero,
        // applyBinary computes it and gives its own messages.
        if (left.is(ValueType::Int) && right.is(ValueType::Int) &&
            intOperation(op, left.intValue(), right.intValue(), number)) {
            number.store(result);
            return;
        }
        applyBinary(op, left, right, result);
        break;
    }
    }
    // An OperandError signal left on the result by the step above becomes a runtime error at this
    // operator's token.
    if (result.signal() == ControlSignal::OperandError) runtimeError("unsupported operand type", node->token);
}

// Evaluates an expression whose result only counts for its value: the
// attributes of an element read here would never be looked at (an operand, a
// condition, an argument), so indexing skips them.
void Interpreter::evaluateOperand(const SyntaxNode* node, Value& result) {
    // Binary nodes of a running program get the attribute-free paths; every other node is
    // evaluated normally.
    if (node && node->kind == NodeKind::BinaryOp && !stopped_) {
        auto* index = static_cast<const BinaryOpNode*>(node);
        Number number;
        if (tryNumeric(index, number)) {
            result.reset();
            number.store(result);
            return;
        }
        // readElement returns the element without the container's attributes or the element mark
        // that indexValue would add.
        if (index->op() == TokenKind::LBracket) {
            result.reset();
            Value container;
            evaluateOperand(index->left, container);
            Value key;
            evaluateOperand(index->right, key);
            readElement(container, key, result);
            return;
        }
        if (index->op() == TokenKind::Dot) {
            result.reset();
            memberAccess(index, result, false);
            return;
        }
    }
    evaluate(node, result);
}

// The element takes the container's attributes, such as the variable name it came from, plus the
// element mark that dispatchMember uses to tell self from an element of self.
void Interpreter::indexValue(const Value& container, const Value& key, Value& result) {
    readElement(container, key, result);
    result.mergeAttrs(container);
    result.addMarks(kElementMark);
}

// The chain starts from a plain variable, not a call, without keeping its value, since it can be
// found again by name; any other start keeps a copy of value.
void ElementTarget::startAt(const SyntaxNode* node, const Value& value) {
    keys.clear();
    fromVariable = node && node->kind == NodeKind::Name && !static_cast<const NameNode*>(node)->isCall;
    if (fromVariable)
        start.reset();
    else
        start = value;
}

// The steps evaluate takes for an index or a member access, each key kept in
// `target` as it is read; any other expression is evaluated as it is and the
// keys start from it.
void Interpreter::evaluateTarget(const SyntaxNode* node, Value& result, ElementTarget& target) {
    // For "a[1].x" the recursion reaches "a" first, which starts the chain from the variable; then
    // key 1 is pushed, then memberAccess pushes "x".
    auto* step = node && node->kind == NodeKind::BinaryOp ? static_cast<const BinaryOpNode*>(node) : nullptr;
    if (!step || (step->op() != TokenKind::LBracket && step->op() != TokenKind::Dot) || stopped_) {
        evaluate(node, result);
        target.startAt(node, result);
        return;
    }
    result.reset();
    try {
        // On deep recursion or a memory failure the chain restarts from the undefined result, so
        // keys already collected are dropped.
        if (stackBelow(stackLimit_)) {
            recursionTooDeep(step->token);
            target.startAt(nullptr, result);
            return;
        }
        if (step->op() == TokenKind::LBracket) {
            Value container;
            evaluateTarget(step->left, container, target);
            Value key;
            evaluateOperand(step->right, key);
            indexValue(container, key, result);
            target.keys.push_back(std::move(key));
        } else {
            memberAccess(step, result, true, &target);
        }
        if (result.signal() == ControlSignal::OperandError) runtimeError("unsupported operand type", step->token);
    } catch (const std::bad_alloc&) {
        outOfMemory(step, result);
        target.startAt(nullptr, result);
    } catch (const std::length_error&) {
        outOfMemory(step, result);
        target.startAt(nullptr, result);
    }
}

// Missing keys, out-of-range indexes and wrong key types leave result undefined without an error;
// a string index gives one character, so "abc"[1] is "b".
void Interpreter::readElement(const Value& container, const Value& key, Value& result) {
    result.reset();
    switch (container.type()) {
    case ValueType::Class:
        if (DictStorage* members = container.objectStorage()) {
            if (const Value* found = members->findMember(key)) result = *found;
        }
        break;
    case ValueType::Dict:
        // An undefined key is never looked up in a dictionary.
        if (!key.isUndefined() && container.dict()) {
            auto& entries = container.dict()->entries;
            auto found = container.dict()->findKey(key);
            if (found != entries.end()) result = found->second;
        }
        break;
    case ValueType::String:
        if (key.is(ValueType::Int) && key.intValue() >= 0 &&
            static_cast<size_t>(key.intValue()) < container.str().size())
            result.setString(container.str().substr(static_cast<size_t>(key.intValue()), 1));
        break;
    case ValueType::Array:
        if (container.array() && key.is(ValueType::Int) && key.intValue() >= 0 &&
            static_cast<size_t>(key.intValue()) < container.array()->items.size())
            result = container.array()->items[static_cast<size_t>(key.intValue())];
        break;
    default: break;
    }
}

void Interpreter::evaluateArrayLiteral(const ArrayLiteralNode* node, Value& result) {
    result = Value::makeArray(0);
    ArrayStorage* storage = result.array();
    // Throwing bad_alloc sends this failure through evaluate's handler like any other failed
    // allocation.
    if (!storage) throw std::bad_alloc(); // no storage could be made
    storage->items.reserve(node->elements.size());
    for (const SyntaxNode* element : node->elements) {
        Value item;
        evaluate(element, item);
        storage->items.push_back(std::move(item));
    }
}

void Interpreter::evaluateDictLiteral(const DictLiteralNode* node, Value& result) {
    result = Value::makeDict();
    // A key and value count mismatch is reported, but the pairs up to the shorter count are still
    // built; a repeated key overwrites the earlier value.
    if (node->keys.size() != node->values.size())
        runtimeError(node->token.text + ":dict pairs error\r\n", node->token);
    DictStorage* storage = result.dict();
    size_t pairs = std::min(node->keys.size(), node->values.size());
    for (size_t i = 0; i < pairs; ++i) {
        Value key;
        evaluate(node->keys[i], key);
        Value value;
        evaluate(node->values[i], value);
        storage->entries[std::move(key)] = std::move(value);
    }
}

void Interpreter::evaluateName(const NameNode* node, Value& result) {
    if (node->isGlobal) {
        // Globals come from the globals dictionary, while locals come from the top frame, and a
        // hit stores the found slot back as the node's hint.
        if (const Value* global = findGlobal(node->nameId, node->name)) result = *global;
    } else {
        uint32_t hint = node->slotHint.load(std::memory_order_relaxed);
        if (const Value* local = topFrame().find(node->nameId, hint)) {
            result = *local;
            node->slotHint.store(hint, std::memory_order_relaxed);
        }
    }
    if (result.isUndefined()) runtimeError(node->name + " is undefined.\r\n", node->token);
    result.setNameAttr(node->nameId);
    result.setGlobalAttr(node->isGlobal ? GlobalAttr::Yes : GlobalAttr::No);
    if (!node->isCall) return;
    if (!result.is(ValueType::Handle)) {
        runtimeError(node->name + " is not a function\r\n", node->token);
        return;
    }
    // An Absent function value is returned as it is, without a call.
    if (result.funcType() == FuncType::Absent) return;
    // The function is moved out of result because callValue clears result before calling.
    Value function = std::move(result);
    callValue(function, node->args, node->token, result);
}

// Calls a function value: "func" and "member" values run the function (a
// method called this way has no receiver: its first argument binds to self),
// "class" values make an object.
void Interpreter::callValue(const Value& function, const NodeList& args, const Token& token, Value& result) {
    // A handle that is not a function, or is null, gives undefined.
    result.reset();
    if (function.handleKind() != HandleKind::Function || !function.handle()) return;
    auto* definition = static_cast<const FunctionDefNode*>(function.handle());
    switch (function.funcType()) {
    case FuncType::Func:
    case FuncType::Member: callFunction(definition, args, token, result); return;
    case FuncType::Class: createObject(definition, args, token, result); return;
    case FuncType::Absent: return;
    }
}

void Interpreter::evaluateCall(const CallNode* node, Value& result) {
    const FunctionDefNode* target = node->target;
    if (!target) return;
    // A function named without parentheses yields a function value, of type Class for a class
    // definition and Func otherwise, instead of being called.
    if (node->noParens) {
        result.setHandle(const_cast<FunctionDefNode*>(target), HandleKind::Function);
        result.setFuncType(target->kind == NodeKind::ClassDef ? FuncType::Class : FuncType::Func);
        return;
    }
    if (target->kind == NodeKind::ClassDef)
        createObject(target, node->args, node->token, result);
    else
        callFunction(target, node->args, node->token, result);
}

} // namespace vorn
