// Dictionary literals and the operations that make no value, compiled.
#include "compile/CodeRunner.h"
#include "eval/Interpreter.h"

#include <algorithm>

namespace vorn {

void CodeRunner::nothing(Interpreter&, const Op&, Value& result) { result.reset(); }

// The pairs in order, each key before its value; a literal with a key
// without a value (or the reverse) reports the error first and keeps the
// pairs it has.
void CodeRunner::dictLiteral(Interpreter& interpreter, const Op& op, Value& result) {
    result.reset();
    if (interpreter.stopped_) return;
    result = Value::makeDict();
    if (op.list.size() != op.other.size())
        interpreter.runtimeError(op.node->token.text + ":dict pairs error\r\n", op.node->token);
    DictStorage* storage = result.dict();
    size_t pairs = std::min(op.list.size(), op.other.size());
    for (size_t i = 0; i < pairs; ++i) {
        Value key;
        op.list[i]->run(interpreter, *op.list[i], key);
        Value value;
        op.other[i]->run(interpreter, *op.other[i], value);
        storage->entries[std::move(key)] = std::move(value);
    }
}

} // namespace vorn
