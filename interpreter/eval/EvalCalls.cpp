// Calls of script functions and object construction. Arguments are evaluated
// in the caller's frame onto the interpreter's argument stack, missing ones
// completed from defaults (also in the caller's frame), and only then is the
// callee's frame pushed, so every error before the push pushes nothing.
#include "eval/Interpreter.h"
#include "platform/Stack.h"

namespace vorn {

bool Interpreter::enterCall(const Token& token) {
    if (!stackBelow(stackLimit_)) return true;
    runtimeError("call stack overflow: recursion too deep\r\n", token);
    return false;
}

// Evaluates the arguments of a call of `definition` onto the argument stack,
// from `argBase` on, one value per parameter. `implicitParams` parameters
// (a method's self) have no entry in the defaults.
bool Interpreter::bindArguments(const FunctionDefNode* definition, const NodeList& args, const Token& token,
                                size_t implicitParams, size_t& argBase) {
    argBase = argStack_.size();
    size_t base = argBase;
    auto fail = [&](const char* message) {
        runtimeError(message + definition->name + "\r\n", token);
        argStack_.resize(base);
        return false;
    };
    // Pushes one parameter's value; an UNDEFINED value fails the call.
    auto bind = [&](const SyntaxNode* expression, const char* message) {
        Value value;
        evaluateOperand(expression, value);
        if (value.isUndefined()) return fail(message);
        value.clearPath();
        argStack_.push_back(std::move(value));
        return true;
    };
    for (const SyntaxNode* expression : args)
        if (!bind(expression, "argument value error for ")) return false;
    size_t paramCount = definition->params.size();
    if (args.size() > paramCount) return fail("argument number error for ");
    for (size_t i = args.size(); i < paramCount; ++i) {
        const SyntaxNode* fallback = nullptr;
        if (i >= implicitParams && i - implicitParams < definition->defaults.size())
            fallback = definition->defaults[i - implicitParams];
        if (!bind(fallback, "no default argument or default argument value error for ")) return false;
    }
    return true;
}

void Interpreter::callFunction(const FunctionDefNode* definition, const NodeList& args, const Token& token,
                               Value& result) {
    result.reset();
    if (!enterCall(token)) return;
    size_t argBase = 0;
    size_t implicitParams = definition->params.size() - definition->defaults.size();
    if (!bindArguments(definition, args, token, implicitParams, argBase)) return;

    ScopeFrame& frame = pushFrame(definition->name, "function", 2);
    for (size_t i = 0; i < definition->paramIds.size(); ++i)
        frame.variables.push_back({definition->paramIds[i], std::move(argStack_[argBase + i])});
    argStack_.resize(argBase);

    for (const SyntaxNode* statement : definition->body) {
        evaluate(statement, result);
        switch (result.signal()) {
        case ControlSignal::None:
        case ControlSignal::OperandError: continue;
        case ControlSignal::Break:
        case ControlSignal::Continue:
            runtimeError("break/continue is not in loop", statement->token);
            popFrame();
            result.reset();
            return;
        case ControlSignal::Return:
            popFrame();
            result.setSignal(ControlSignal::None);
            return;
        }
    }
    popFrame();
    result.reset();
}

void Interpreter::createObject(const FunctionDefNode* definition, const NodeList& args, const Token& token,
                               Value& result) {
    result.reset();
    if (!enterCall(token)) return;
    size_t argBase = 0;
    if (!bindArguments(definition, args, token, 0, argBase)) return;

    ScopeFrame& frame = pushFrame(definition->name, "class", 2);
    for (size_t i = 0; i < definition->paramIds.size(); ++i)
        frame.variables.push_back({definition->paramIds[i], std::move(argStack_[argBase + i])});
    argStack_.resize(argBase);
    frame.variables.push_back({kSelfNameId, Value::makeObject()});

    for (const SyntaxNode* statement : definition->body) {
        evaluate(statement, result);
        ControlSignal signal = result.signal();
        if (signal == ControlSignal::Break || signal == ControlSignal::Continue) {
            runtimeError("break/continue is not in loop", statement->token);
            break;
        }
        if (signal == ControlSignal::Return) {
            result.setSignal(ControlSignal::None);
            if (!result.isUndefined() && !result.is(ValueType::Null))
                runtimeError("class " + definition->name + " cannot return non-null type \r\n", definition->token);
            break;
        }
    }
    // The object is whatever `self` holds now (the body may have reassigned it).
    const Value* self = topFrame().find(kSelfNameId);
    Value object = self ? *self : Value();
    popFrame();
    result = std::move(object);
}

} // namespace vorn
