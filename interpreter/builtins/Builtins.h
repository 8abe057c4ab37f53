// The built-in dispatcher: evaluates a call of one of the reserved built-in
// names (print, _len, _fun, ...) into `result`.
#pragma once

#include "parser/SyntaxNode.h"
#include "values/Value.h"

#include <vector>

namespace vorn {

class Interpreter;
struct Op;

// The arguments of a built-in call, each evaluated when the built-in asks for
// it (a built-in evaluates only the arguments it uses, left to right): by
// their compiled forms, one per argument node, or by their nodes where the
// tree walker makes the call.
class BuiltinArguments {
public:
    explicit BuiltinArguments(const BuiltinCallNode* node, const std::vector<const Op*>* compiled = nullptr)
        : node_(node), compiled_(compiled) {}
    size_t size() const { return node_->args.size(); }
    bool empty() const { return node_->args.empty(); }
    // The value of argument `index`, with its index path and attributes.
    void evaluate(Interpreter& interpreter, size_t index, Value& value) const;
    const BuiltinCallNode& node() const { return *node_; }
    const Token& token() const { return node_->token; }

private:
    const BuiltinCallNode* node_;
    const std::vector<const Op*>* compiled_;
};

void callBuiltin(Interpreter& interpreter, const BuiltinArguments& arguments, Value& result);

// _len of an evaluated argument: its element, entry or byte count, or the
// error reported at `token`.
void lengthOf(Interpreter& interpreter, const Value& argument, const Token& token, Value& result);

} // namespace vorn
