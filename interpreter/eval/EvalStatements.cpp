// The top-level initialisations of included files. Every other statement
// runs in a compiled body (compile/RunStatements.cpp).
#include "eval/Interpreter.h"

namespace vorn {

void Interpreter::evaluateIncludedInits(const IncludedInitsNode* node, Value& result) {
    for (const SyntaxNode* statement : node->statements)
        if (statement->kind == NodeKind::Assign) evaluate(statement, result);
    result.reset();
}

} // namespace vorn
