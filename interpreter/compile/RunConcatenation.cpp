// Handlers of chains of "+": `x0 + x1 + ... + xn` computed in one pass over
// the operands (values/Concatenation.h), and `s = s + x1 + ... + xn`
// extending the string `s` in place.
#include "compile/CodeRunner.h"
#include "eval/Interpreter.h"
#include "values/Concatenation.h"

#include <vector>

namespace vorn {
namespace {

// A "+" compiled as an operator on its two operands (not left to the tree
// walker, as an expression nested too deeply is).
bool isPlusLink(const Op& op) {
    return op.left && op.right && op.node && op.node->kind == NodeKind::BinaryOp &&
           static_cast<const BinaryOpNode*>(op.node)->op() == TokenKind::Plus;
}

// The "+" operations of a chain, from its last one down through the left
// operands, in the order they apply: the innermost first.
class ChainLinks {
public:
    explicit ChainLinks(const Op& last) {
        for (const Op* link = &last; isPlusLink(*link); link = link->left) {
            if (count_ < kInline)
                inline_[count_] = link;
            else
                more_.push_back(link);
            ++count_;
        }
    }
    size_t size() const { return count_; }
    // The i-th link to apply.
    const Op& operator[](size_t i) const {
        size_t fromLast = count_ - 1 - i;
        return fromLast < kInline ? *inline_[fromLast] : *more_[fromLast - kInline];
    }
    // The chain's first operand.
    const Op& first() const { return *(*this)[0].left; }

private:
    static constexpr size_t kInline = 16;
    const Op* inline_[kInline];
    std::vector<const Op*> more_;
    size_t count_ = 0;
};

// Evaluates the operands after the first in turn and applies each link. A
// link whose operator gives its error result is reported at its token, as
// each "+" reports it; the links after it are applied to that result (and
// reported) as well. False when any was.
bool applyLinks(Interpreter& interpreter, const ChainLinks& links, Concatenation& chain) {
    bool applied = true;
    for (size_t i = 0; i < links.size(); ++i) {
        const Op& link = links[i];
        Value operand;
        link.right->run(interpreter, *link.right, operand);
        if (chain.add(std::move(operand))) continue;
        interpreter.runtimeError("unsupported operand type", link.node->token);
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
    ChainLinks links(op);
    Value first;
    links.first().run(interpreter, links.first(), first);
    Concatenation chain(std::move(first));
    applyLinks(interpreter, links, chain);
    chain.finish(result);
}

// The compiler chose this for `s = s + x1 + ... + xn` where no operand after
// the first changes a variable, so none changes `s` either.
void CodeRunner::appendLocal(Interpreter& interpreter, const Op& op, Value& result) {
    if (!interpreter.slotValue(op.slot, op.name)->ownsStringAlone() || !isPlusLink(*op.right))
        return assignLocal(interpreter, op, result);
    ChainLinks links(*op.right);
    // The first operand, `s`, is there unless the chain was too deep to compile whole.
    if (links.first().node->kind != NodeKind::Name) return assignLocal(interpreter, op, result);
    result.reset();
    if (interpreter.stopped()) return;
    Concatenation chain;
    bool applied = applyLinks(interpreter, links, chain);
    Value& text = *interpreter.slotValue(op.slot, op.name);
    if (!applied) {
        chain.finish(text); // the error result, as the assignment would store it
        return;
    }
    chain.appendTo(text);
    text.clearAttrs();
}

} // namespace vorn
