// The compiled form of a function body: a tree of operations, each holding a
// direct pointer to the handler that runs it and everything the handler needs
// already resolved (a local variable's frame slot, an operator, a literal's
// value, a called function's definition). The tree walker decides these on
// every visit; a compiled body decides them once.
//
// Locals live in resolved slots: a body knows every name it uses as a local
// variable, and its frame holds them from the start at fixed positions
// (parameters first, then `self` for a class, then the rest in order of first
// use), UNDEFINED until assigned, which reads exactly as a variable that does
// not exist. Constructs that the compiled form does not cover are kept as
// "tree" operations that hand their node to the tree walker, so every
// behaviour stays the walker's.
//
// A compiled body is immutable once built: several interpreters may run it at
// once.
#pragma once

#include "parser/SyntaxNode.h"
#include "values/Value.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

namespace vorn {

class Interpreter;
struct LibraryFunction;
struct Op;
struct TableRows;

// Runs one operation: like Interpreter::evaluate, it resets `result` first and
// does nothing more once the run has stopped.
using OpHandler = void (*)(Interpreter& interpreter, const Op& op, Value& result);
struct Number;
// Computes an expression that reads only variables and literals as a plain
// number: false (having changed nothing) when it is not one.
using NumberHandler = bool (*)(Interpreter& interpreter, const Op& op, Number& out);

struct Op {
    OpHandler run = nullptr;
    NumberHandler number = nullptr; // where the expression has a plain-number form
    const SyntaxNode* node = nullptr; // the node it was compiled from
    TokenKind op = TokenKind::Plus;   // a binary operator
    uint32_t slot = 0;                // a local variable's frame slot
    NameId name = 0;                  // and its name
    uint32_t site = 0;                // a member access's place in the member cache (MemberCache.h)
    bool operandOnly = false;         // a member read for its value alone
    bool numericStore = false;        // an assignment of an operator with a plain-number form
    // A comparison of a local variable with a local variable or a literal,
    // which conditions test directly when both are INTs.
    bool localTest = false;
    // A comparison of an operand that has only its own plain-number form
    // (a call, a member, an operator) with an INT literal, which conditions
    // test with that form directly.
    bool literalTest = false;
    // An operator on values with a plain-number form: when that form applies,
    // the operation's value is that plain number.
    bool numberValue = false;
    // An index or member access whose left side is a local variable that the
    // rest of the access cannot change: the variable is read where it lives.
    // On an element assignment: the target's root is the local in `slot`.
    bool borrowLeft = false;
    // A member call whose arguments are all local variables or literals: a
    // table method may read the variables where they live.
    bool lendArguments = false;
    bool privateMember = false; // a member call whose name marks a private member
    const Op* left = nullptr;
    const Op* right = nullptr;
    std::vector<const Op*> list;   // statements, a loop's body or arguments
    std::vector<const Op*> other;  // the else branch or a loop's step
    std::vector<const Op*> init;   // a for loop's init
    Value constant;                // a literal's value, made once
    const FunctionDefNode* callee = nullptr;
    // A member's name as a shared STRING (lives as long as the process); on an
    // element assignment, only where the field may be stored without a check.
    const Value* key = nullptr;
    const LibraryFunction* library = nullptr; // _fun with a literal name: the function, or null if none
    // A method call on a local variable by a known method code: the method's
    // rows in the string, array and dictionary tables.
    const TableRows* methods = nullptr;
};

struct CompiledBody {
    // The names of the frame's slots; the first `paramCount` are the
    // parameters, in order.
    std::vector<NameId> slotNames;
    size_t paramCount = 0;
    bool selfAfterParams = false; // a class: slot paramCount is self, a new object
    std::vector<const Op*> statements;
    std::deque<Op> ops; // owns every operation of the body
    // Unique in the process and never reused: a pooled frame laid out for
    // this body knows it by this number (ScopeFrame::layout).
    const uint64_t serial = nextSerial();

    CompiledBody() = default;
    CompiledBody(const CompiledBody&) = delete;
    CompiledBody& operator=(const CompiledBody&) = delete;

private:
    static uint64_t nextSerial() {
        static std::atomic<uint64_t> last{0};
        return last.fetch_add(1, std::memory_order_relaxed) + 1;
    }
};

} // namespace vorn
