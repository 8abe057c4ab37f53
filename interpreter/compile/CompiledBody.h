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
// not exist.
//
// Every expression and statement of a body compiles. The tree walker still
// runs, on their nodes: expressions nested deeper than the compiler goes (a
// Tree operation), the target of an element store (walked to gather its
// keys), an assignment to a called name (an error), the top-level
// initialisations, parameter defaults, a script thread's first call, the
// right side of an in-place append to a global, and the error reports of a
// variable that is not there.
//
// A compiled body is immutable once built: several interpreters may run it at
// once.
#pragma once

#include "compile/Opcodes.h"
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

// One compiled operation. `code` says what it does and `form` which
// plain-number form it has; `run` and `number` are the handlers chosen for
// them (a family such as Binary has one per operator), so that running
// needs no dispatch. Decisions about an operation look at the codes.
struct Op {
    OpHandler run = nullptr;
    NumberHandler number = nullptr; // where the expression has a plain-number form
    const SyntaxNode* node = nullptr; // the node it was compiled from
    OpCode code = OpCode::Tree;
    NumberForm form = NumberForm::None;
    // How an Operator form (and a fused store) reads its operands.
    Operand leftKind = Operand::Other;
    Operand rightKind = Operand::Other;
    bool operandOnly : 1 = false;  // a member read for its value alone
    bool numericStore : 1 = false; // an assignment of an operator with a plain-number form
    // A comparison of a local variable with a local variable or a literal,
    // which conditions test directly when both are INTs.
    bool localTest : 1 = false;
    // An index or member access whose left side is a local variable that the
    // rest of the access cannot change: the variable is read where it lives.
    // On an element assignment: the target's root is the local in `slot`.
    bool borrowLeft : 1 = false;
    // A member call whose arguments are all local variables or literals: a
    // table method may read the variables where they live.
    bool lendArguments : 1 = false;
    bool privateMember : 1 = false; // a member call whose name marks a private member
    // A statement whose value nobody sees (in a loop's body): a handler may
    // leave the result empty instead of making the value.
    bool resultUnused : 1 = false;
    TokenKind op = TokenKind::Plus;   // a binary operator
    uint32_t slot = 0;                // a local variable's frame slot
    NameId name = 0;                  // and its name
    uint32_t site = 0;                // a member access's place in the member cache (MemberCache.h)
    const Op* left = nullptr;
    const Op* right = nullptr;        // for a for loop: its init, as a Block
    std::vector<const Op*> list;   // statements, a loop's body or arguments
    std::vector<const Op*> other;  // the else branch, a loop's step, or a chain of "+"'s links
    Value constant;                // a literal's value, made once
    // A member's name as a shared STRING (lives as long as the process); on an
    // element assignment, only where the field may be stored without a check.
    const Value* key = nullptr;
    union {
        const FunctionDefNode* callee = nullptr;  // Call, CallWithDefaults, CallBound, Construct
        const LibraryFunction* library;           // LibraryCall: the function, or null if none
        // TableMethod and its forms: the method's rows in the string, array
        // and dictionary tables.
        const TableRows* methods;
    };

    // An operator whose value is its plain number when that form applies.
    bool numberValue() const { return code == OpCode::Binary && number; }
};

static_assert(sizeof(void*) != 8 || sizeof(Op) <= 152, "an operation stays within 152 bytes");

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
