// Handlers of chains of "+": `x0 + x1 + ... + xn` computed in one pass over
// the operands (values/Concatenation.h), and `s = s + x1 + ... + xn`
// extending the string `s` in place.
#include "compile/CodeRunner.h"
#include "eval/Interpreter.h"
#include "values/Concatenation.h"

#include <vector>

namespace vorn {
namespace {

// Evaluates the operands after the first in turn and applies each link (the
// compiler lists them in `op.other`, innermost first). A link whose operator
// gives its error result is reported at its token, as each "+" reports it;
// the links after it are applied to that result (and reported) as well.
// False when any was.
bool applyLinks(Interpreter& interpreter, const std::vector<const Op*>& links, Concatenation& chain) {
    bool applied = true;
    for (const Op* link : links) {
        Value operand;
        link->right->run(interpreter, *link->right, operand);
        if (chain.add(std::move(operand))) continue;
        interpreter.runtimeError("unsupported operand type", link->node->token);
        applied = false;
    }
    return applied;
}

} // namespace

void CodeRunner::concatenation(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped()) return;
    Number number;
    if (op.number && op.number(interpreter, op, number)) {
        number.store(result);
        return;
    }
    const Op& first = *op.other.front()->left;
    Value firstValue;
    first.run(interpreter, first, firstValue);
    Concatenation chain(std::move(firstValue));
    applyLinks(interpreter, op.other, chain);
    chain.finish(result);
}

// The compiler chose this for `s = s + x1 + ... + xn` where no operand after
// the first changes a variable, so none changes `s` either, and listed the
// links in `op.other` (none for an UpdateLocal that is no such form).
void CodeRunner::appendLocal(Interpreter& interpreter, const Op& op, Value& result) {
    if (op.other.empty() || !interpreter.slotValue(op.slot, op.name)->ownsStringAlone())
        return assignLocal(interpreter, op, result);
    result.reset();
    if (interpreter.stopped()) return;
    Concatenation chain;
    bool applied = applyLinks(interpreter, op.other, chain);
    Value& text = *interpreter.slotValue(op.slot, op.name);
    if (!applied) {
        chain.finish(text); // the error result, as the assignment would store it
        return;
    }
    chain.appendTo(text);
    text.clearAttrs();
}

} // namespace vorn
