// Statements and control flow. `break`, `continue` and `return` only set the
// result's signal; each enclosing construct looks at it after every statement.
#include "eval/Interpreter.h"

namespace vorn {
namespace {

bool isLoopSignal(const Value& value) {
    return value.signal() == ControlSignal::Break || value.signal() == ControlSignal::Continue;
}

} // namespace

void Interpreter::evaluateBlock(const BlockNode* node, Value& result) {
    for (const SyntaxNode* statement : node->statements) {
        evaluate(statement, result);
        if (isLoopSignal(result))
            runtimeError("break/continue is not in loop", statement->token);
        else if (result.signal() == ControlSignal::Return)
            return;
    }
}

// Evaluates a condition into `result` and tests it; a condition on plain
// numbers is decided without making its value.
bool Interpreter::holds(const SyntaxNode* condition, Value& result) {
    Number number;
    if (condition->kind == NodeKind::BinaryOp && !stopped_ && tryNumeric(condition, number)) {
        result.reset();
        return number.isTrue();
    }
    evaluateOperand(condition, result);
    return isTrue(result);
}

// Runs a body or branch; true when a signal ended it early (left in result).
bool Interpreter::runBody(const NodeList& body, Value& result) {
    for (const SyntaxNode* statement : body) {
        evaluate(statement, result);
        if (result.signal() != ControlSignal::None && result.signal() != ControlSignal::OperandError)
            return true;
    }
    return false;
}

void Interpreter::evaluateIf(const IfStmtNode* node, Value& result) {
    const NodeList& branch = holds(node->condition, result) ? node->thenStatements : node->elseStatements;
    if (runBody(branch, result)) return;
    result.reset();
}

// The body of a loop: false when the loop must end (break, or return left in
// the result); a continue just ends this pass.
static bool loopPass(Interpreter& interpreter, const NodeList& body, Value& result) {
    for (const SyntaxNode* statement : body) {
        interpreter.evaluate(statement, result);
        switch (result.signal()) {
        case ControlSignal::None:
        case ControlSignal::OperandError: continue;
        case ControlSignal::Continue: return true;
        case ControlSignal::Break: result.reset(); return false;
        case ControlSignal::Return: return false;
        }
    }
    return true;
}

void Interpreter::evaluateWhile(const WhileStmtNode* node, Value& result) {
    for (;;) {
        if (!holds(node->condition, result)) break;
        if (!loopPass(*this, node->body, result)) return;
    }
    result.reset();
}

void Interpreter::evaluateFor(const ForStmtNode* node, Value& result) {
    for (const SyntaxNode* statement : node->init) evaluate(statement, result);
    for (;;) {
        if (!holds(node->condition, result)) break;
        if (!loopPass(*this, node->body, result)) return;
        for (const SyntaxNode* statement : node->step) evaluate(statement, result);
    }
    result.reset();
}

void Interpreter::evaluateIncludedInits(const IncludedInitsNode* node, Value& result) {
    for (const SyntaxNode* statement : node->statements)
        if (statement->kind == NodeKind::Assign) evaluate(statement, result);
    result.reset();
}

} // namespace vorn
