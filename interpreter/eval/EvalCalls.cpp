// Calls of script functions and object construction. Arguments are evaluated
// in the caller's frame onto the interpreter's argument stack (a compiled call
// with one argument per parameter keeps them on the native stack instead),
// missing ones completed from defaults (also in the caller's frame), and only
// then is the callee's frame pushed, so every error before the push pushes
// nothing. The callee runs its compiled body in a frame laid out for it.
#include "compile/CompiledBody.h"
#include "compile/Compiler.h"
#include "eval/Interpreter.h"

namespace vorn {

void Interpreter::loopSignalInBody(const Op& statement, Value& result) {
    runtimeError("break/continue is not in loop", statement.node->token);
    popFrame();
    result.reset();
}

// Evaluates the arguments of a call of `definition` onto the argument stack,
// from `argBase` on, one value per parameter. `implicitParams` parameters
// (a method's self) have no entry in the defaults.
bool Interpreter::bindArguments(const FunctionDefNode* definition, const NodeList& args,
                                const std::vector<const Op*>* argOps, const Token& token, size_t implicitParams,
                                size_t& argBase) {
    argBase = argStack_.size();
    size_t base = argBase;
    auto fail = [&](const char* message) {
        runtimeError(message + definition->name + "\r\n", token);
        argStack_.resize(base);
        return false;
    };
    // Pushes one parameter's value; an UNDEFINED value fails the call.
    auto push = [&](Value& value, const char* message) {
        if (value.isUndefined()) return fail(message);
        argStack_.push_back(std::move(value));
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        Value value;
        if (argOps)
            (*argOps)[i]->run(*this, *(*argOps)[i], value);
        else
            evaluateOperand(args[i], value);
        if (!push(value, "argument value error for ")) return false;
    }
    size_t paramCount = definition->params.size();
    if (args.size() > paramCount) return fail("argument number error for ");
    for (size_t i = args.size(); i < paramCount; ++i) {
        Value value;
        if (!defaultArgument(definition, i, implicitParams, token, value)) {
            argStack_.resize(base);
            return false;
        }
        argStack_.push_back(std::move(value));
    }
    return true;
}

bool Interpreter::defaultArgument(const FunctionDefNode* definition, size_t index, size_t implicitParams,
                                  const Token& token, Value& value) {
    const SyntaxNode* fallback = nullptr;
    if (index >= implicitParams && index - implicitParams < definition->defaults.size())
        fallback = definition->defaults[index - implicitParams];
    evaluateOperand(fallback, value);
    if (value.isUndefined()) {
        runtimeError("no default argument or default argument value error for " + definition->name + "\r\n", token);
        return false;
    }
    return true;
}

void Interpreter::callFunction(const FunctionDefNode* definition, const NodeList& args, const Token& token,
                               Value& result, const std::vector<const Op*>* argOps) {
    result.reset();
    if (!enterCall(token)) return;
    size_t argBase = 0;
    size_t implicitParams = definition->params.size() - definition->defaults.size();
    if (!bindArguments(definition, args, argOps, token, implicitParams, argBase)) return;

    callWithStackArguments<CallKind::Function>(definition, argBase, result);
}

void Interpreter::createObject(const FunctionDefNode* definition, const NodeList& args, const Token& token,
                               Value& result, const std::vector<const Op*>* argOps) {
    result.reset();
    if (!enterCall(token)) return;
    size_t argBase = 0;
    if (!bindArguments(definition, args, argOps, token, 0, argBase)) return;

    callWithStackArguments<CallKind::Class>(definition, argBase, result);
}

void Interpreter::runClassBody(const FunctionDefNode* definition, const CompiledBody& body, Value& result) {
    for (const Op* statement : body.statements) {
        runStatement(*statement, result);
        ControlSignal signal = result.signal();
        if (signal == ControlSignal::Break || signal == ControlSignal::Continue) {
            runtimeError("break/continue is not in loop", statement->node->token);
            break;
        }
        if (signal == ControlSignal::Return) {
            result.setSignal(ControlSignal::None);
            if (!result.isUndefined() && !result.is(ValueType::Null))
                runtimeError("class " + definition->name + " cannot return non-null type \r\n", definition->token);
            break;
        }
    }
    // The object is whatever `self` holds now (the body may have reassigned
    // it), taken from its slot, which follows the parameters.
    uint32_t hint = static_cast<uint32_t>(body.paramCount);
    Value* self = topFrame().find(kSelfNameId, hint);
    Value object = self ? std::move(*self) : Value();
    popFrame();
    result = std::move(object);
}

} // namespace vorn
