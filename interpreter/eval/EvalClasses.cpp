// Objects: method binding while a class body runs, and member access with the
// dot, which reads members, calls methods with the object as self, and hands
// strings, arrays and dictionaries to their method tables.
#include "compile/CompiledBody.h"
#include "eval/Interpreter.h"
#include "values/InternedStrings.h"
#include "values/Storage.h"

#include <cstdio>

namespace vorn {
namespace {

// A private name is two underscores followed by at least one more character, so "__x" is private
// while "__" and "_x" are not.
bool isPrivateName(std::string_view name) { return name.size() >= 3 && name[0] == '_' && name[1] == '_'; }

// A member counts as callable only when all four checks hold: it is a handle, of function kind,
// non-null, and of a type other than Absent; callMethod reports any other member as not found.
bool isFunctionValue(const Value& value) {
    return value.is(ValueType::Handle) && value.handleKind() == HandleKind::Function && value.handle() &&
           value.funcType() != FuncType::Absent;
}

// Zero in the cache means not resolved yet, so only the first call interns the text and stores the
// id; later calls just load it.
NameId resolveNameId(std::atomic<uint32_t>& cache, std::string_view text) {
    NameId id = cache.load(std::memory_order_relaxed);
    if (id == 0) {
        id = internName(text);
        cache.store(id, std::memory_order_relaxed);
    }
    return id;
}

} // namespace

// The code looked up from the token text is stored on the node, so later reads of the node can
// skip the lookup.
MethodCode Interpreter::resolveMethodCode(const MemberNode* member) {
    auto code = static_cast<int32_t>(methodCodeOf(member->token.text));
    member->methodCode.store(code, std::memory_order_relaxed);
    return static_cast<MethodCode>(code);
}

// The interned string Value for the member's name is cached on the node as a pointer; the release
// store pairs with the acquire load, so a thread that sees the pointer also sees the Value behind
// it.
const Value& Interpreter::memberKey(const MemberNode* member) {
    const void* cached = member->key.load(std::memory_order_acquire);
    if (!cached) {
        cached = &internedString(resolveNameId(member->nameId, member->token.text));
        member->key.store(cached, std::memory_order_release);
    }
    return *static_cast<const Value*>(cached);
}

bool Interpreter::isPrivateMember(std::string_view name) { return isPrivateName(name); }

// Runs when a FunctionDef is evaluated, that is, while a class body runs: a definition named with
// a dot, such as "Point.move", is stored as "move" on the object bound to self in the top frame; a
// name without a dot, or no self object, leaves everything, result included, untouched.
void Interpreter::bindMethod(const FunctionDefNode* node, Value& result) {
    // The member name, once known, says that the definition's name has a dot.
    NameId name = node->memberNameId.load(std::memory_order_relaxed);
    if (name == 0) {
        // rfind takes the last dot, so for "A.B.m" the member name is "m".
        size_t dot = node->name.rfind('.');
        if (dot == std::string::npos) return;
        name = resolveNameId(node->memberNameId, std::string_view(node->name).substr(dot + 1));
    }
    // Where self was found last time: the methods of one class body are
    // bound one after the other in the same frame.
    static thread_local uint32_t selfHint = 0;
    // find rewrites selfHint to the slot where self was found, so the next method of the same body
    // tries that slot first; the hint is per thread.
    Value* self = topFrame().find(kSelfNameId, selfHint);
    DictStorage* members = self ? self->objectStorage() : nullptr;
    if (!members) return;
    // An object that keeps its members by shape takes the method into it.
    if (members->addKnownMethod(node)) {
        result.reset();
        return;
    }
    const Value& key = internedString(name);
    // When neither the known nor the shaped path takes the method, it becomes a Member function
    // value in the object's dictionary under the interned name, replacing any earlier entry with
    // that key.
    if (!members->addShapedMethod(key, node)) {
        Value method = Value::handle(const_cast<FunctionDefNode*>(node), HandleKind::Function);
        method.setFuncType(FuncType::Member);
        self->dict()->entryFor(key) = std::move(method);
    }
    result.reset();
}

// A string, array or dictionary receiver named by a variable is used where it
// lives, without a copy, when nothing the call evaluates can change that
// variable (a method of these tables never runs script code).
const Value* Interpreter::tableReceiver(const BinaryOpNode* node) {
    // Only a plain variable can be read where it lives; any other left side must be evaluated into
    // a temporary.
    if (node->left->kind != NodeKind::Name) return nullptr;
    auto* member = static_cast<const MemberNode*>(node->right);
    // A negative value means not yet computed; after the first check it is 1 or 0, so one argument
    // that may change something, such as "s.find(i = 2)", disables the in-place read for this node
    // for good.
    int8_t pure = member->pureArgs.load(std::memory_order_relaxed);
    if (pure < 0) {
        pure = 1;
        for (const SyntaxNode* argument : member->args)
            if (!changesNothing(argument)) pure = 0;
        member->pureArgs.store(pure, std::memory_order_relaxed);
    }
    if (!pure) return nullptr;
    const Value* receiver = peekVariable(static_cast<const NameNode*>(node->left));
    // A receiver whose type has no method table, such as an object, is not returned, so
    // memberAccess evaluates the left side normally.
    if (!receiver || !methodTableFor(receiver->type())) return nullptr;
    return receiver;
}

// The receiver is read in place when tableReceiver allows it; otherwise it is evaluated into a
// local, recording keys in target when one is given; then each argument is pushed on argStack_
// above argBase for dispatchMember, which trims the stack back to argBase.
void Interpreter::memberAccess(const BinaryOpNode* node, Value& result, bool withAttrs, ElementTarget* target) {
    result.setNull();
    auto* member = static_cast<const MemberNode*>(node->right);
    Value evaluated;
    const Value* receiver = tableReceiver(node);
    if (!receiver) {
        if (target)
            evaluateTarget(node->left, evaluated, *target);
        else
            evaluate(node->left, evaluated);
        receiver = &evaluated;
    }
    const Value& object = *receiver;

    // argBase marks where this call's arguments begin, so nested calls inside an argument push and
    // pop above it without disturbing them.
    size_t argBase = argStack_.size();
    for (const SyntaxNode* expression : member->args) {
        Value argument;
        evaluate(expression, argument);
        argStack_.push_back(std::move(argument));
    }
    dispatchMember(node, object, argBase, result, withAttrs, target);
}

// True for "a[k]" and for "a.k" with no arguments; a method call such as "a.f()" is not an element
// read.
bool Interpreter::isElementRead(const SyntaxNode* node) {
    if (!node || node->kind != NodeKind::BinaryOp) return false;
    auto* access = static_cast<const BinaryOpNode*>(node);
    if (access->op() == TokenKind::LBracket) return true;
    return access->op() == TokenKind::Dot && static_cast<const MemberNode*>(access->right)->args.empty();
}

void Interpreter::dispatchMember(const BinaryOpNode* node, const Value& object, size_t argBase, Value& result,
                                 bool withAttrs, ElementTarget* target) {
    auto* member = static_cast<const MemberNode*>(node->right);
    const std::string& name = member->token.text;
    size_t argCount = argStack_.size() - argBase;
    MethodArgs args(argStack_.data() + argBase, argCount);
    MethodCode code = memberMethodCode(member);
    bool fieldRead = false;

    // Strings, arrays and dictionaries go to their method table, and a false return from invoke is
    // an error carrying the table's message.
    if (Lib* table = methodTableFor(object.type())) {
        if (!table->invoke(name, code, object, args, result)) runtimeError(table->message(), member->token);
    } else if (object.is(ValueType::Class)) {
        // A false return with an empty message means the name is not an object-table method and
        // falls through to the object's own members; a nonempty message is an error.
        if (classMethods_.invoke(name, code, object, args, result)) {
            // served by the object method table
        } else if (!classMethods_.message().empty()) {
            runtimeError(classMethods_.message(), member->token);
        } else {
            // indexValue keeps self's name attribute on a value read out of self, so the element
            // mark and the isElementRead check are what stop "self.a.x" from counting as access
            // through self, while "self.x" does count.
            bool throughSelf = object.nameAttr() == kSelfNameId && !object.hasMark(kElementMark) &&
                               !isElementRead(node->left);
            if (!member->args.empty()) {
                callMethod(object, memberKey(member), throughSelf, member, argBase, argCount, result);
            } else {
                Value field;
                // indexValue keeps the object's attributes and adds the element mark to the field;
                // readElement is used when the caller only wants the value.
                if (withAttrs)
                    indexValue(object, memberKey(member), field);
                else
                    readElement(object, memberKey(member), field);
                // The private check comes after the read, so reading a private field from outside
                // is an error even when the field exists.
                if (!throughSelf && isPrivateName(name)) {
                    runtimeError("cannot access private member [" + name + "]\r\n", member->token);
                } else if (!field.isUndefined() || throughSelf) {
                    result = std::move(field);
                    fieldRead = true;
                } else {
                    runtimeError("not found member [" + name + "]\r\n", member->token);
                }
            }
        }
    } else {
        char text[512];
        std::snprintf(text, sizeof text, "Object [%s] not found function name [%s]\r\n",
                      node->left ? node->left->token.text.c_str() : "", name.c_str());
        runtimeError(text, member->token);
    }
    // Every path, errors included, drops this call's arguments, restoring argStack_ to its size
    // before memberAccess pushed them.
    argStack_.resize(argBase);
    if (!target) return;
    // A field read adds the member name as one more key of the chain; a method result instead
    // starts a new chain from the returned value.
    if (fieldRead)
        target->keys.push_back(memberKey(member));
    else
        target->startAt(nullptr, result);
}

// Func members run as plain functions on the call's argument expressions and Class members create
// an object; only Member functions get object as self plus the arguments already evaluated on
// argStack_, with defaults filling the rest.
void Interpreter::callMethod(const Value& object, const Value& key, bool throughSelf, const MemberNode* member,
                             size_t argBase, size_t argCount, Value& result) {
    const std::string& name = member->token.text;
    const Value* found = nullptr;
    if (DictStorage* members = object.objectStorage()) found = members->findMember(key);
    if (!found || !isFunctionValue(*found)) {
        runtimeError("not found class function name [" + name + "]\r\n", member->token);
        return;
    }
    if (!throughSelf && isPrivateName(name)) {
        runtimeError("cannot access private function [" + name + "]\r\n", member->token);
        return;
    }
    Value method = *found; // the call may replace the member
    auto* definition = static_cast<const FunctionDefNode*>(method.handle());
    if (method.funcType() == FuncType::Func) {
        callFunction(definition, member->args, member->token, result);
        return;
    }
    if (method.funcType() == FuncType::Class) {
        createObject(definition, member->args, member->token, result);
        return;
    }
    // A false return from enterCall stops the call before any parameter is bound.
    if (!enterCall(member->token)) return;

    // An undefined first argument makes a single argument count as none: with argCount 1 and an
    // undefined first argument, given is 0 and one parameter (self) suffices; with argCount 3 and
    // an undefined first argument, given stays 3 and four parameters are needed.
    bool firstDefined = argCount > 0 && !argStack_[argBase].isUndefined();
    size_t given = firstDefined ? argCount : (argCount == 1 ? 0 : argCount);
    // params includes self, so a method declared with (self, a, b) accepts at most two given
    // arguments.
    if (definition->params.size() < given + 1) {
        runtimeError("argument number error for [" + definition->name + "]\r\n", member->token);
        return;
    }
    // Parameters after self: the evaluated arguments while the first one is
    // defined, otherwise the defaults, evaluated in the caller's frame.
    size_t bound = argStack_.size();
    Value receiver = object;
    argStack_.push_back(std::move(receiver));
    // number counts the parameters after self: with (self, a, b) and one defined argument, a gets
    // that argument and b evaluates defaults[1]; when the first argument is undefined, every
    // parameter takes its default.
    for (size_t number = 0; number + 1 < definition->params.size(); ++number) {
        Value value;
        if (number < argCount && firstDefined) {
            // The element is copied before the push_back, so no reference into argStack_ is held
            // while the push may reallocate it.
            value = argStack_[argBase + number];
        } else {
            if (!methodDefault(definition, number, member->token, value)) {
                // A failed default drops what this call pushed, the receiver and the bound
                // parameters, but leaves the caller's arguments for dispatchMember to remove.
                argStack_.resize(bound);
                return;
            }
        }
        argStack_.push_back(std::move(value));
    }

    callWithStackArguments<CallKind::Method>(definition, bound, result);
}

bool Interpreter::methodDefault(const FunctionDefNode* definition, size_t number, const Token& token,
                                Value& value) {
    // defaults is indexed by position after self; a missing entry evaluates a null node, which
    // gives undefined, so a missing default and a default that evaluates to undefined both end in
    // the same error.
    const SyntaxNode* fallback = number < definition->defaults.size() ? definition->defaults[number] : nullptr;
    evaluate(fallback, value);
    if (!value.isUndefined()) return true;
    runtimeError("no default argument or default argument value error for " + definition->name + "\r\n", token);
    return false;
}

} // namespace vorn
