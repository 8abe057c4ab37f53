// The interpreter: runs one parsed program by walking its syntax tree.
//
// An Interpreter is built over a Parser positioned on the first token of a
// source text; `run` parses the whole program, sets up the global dictionary
// and the argument array, evaluates the top-level initialisations and then the
// body of `main`. Evaluation writes into a caller-supplied Value; `break`,
// `continue` and `return` travel outwards as that value's signal. The first
// runtime error prints one line and stops the run: from then on every
// evaluation yields UNDEFINED at once, so the walk unwinds.
//
// Function bodies run in their compiled form (compile/CompiledBody.h), which
// hands whatever it does not cover back to the tree walker here. Frames hold
// variables as (NameId, Value) pairs: a compiled body's frame is laid out from
// the start so that its code reads slots by index, while the tree walker finds
// them by a scan of interned ids, helped by a per-node slot hint. Frames are
// kept and reused, so a call allocates nothing in the steady state; a frame
// last laid out for the same compiled body keeps its names, and entering it
// only moves the arguments in. No
// reference into a frame's variables is held across an evaluation, which may
// add variables.
//
// Besides the literal tree walk, a few fast paths produce the same results
// with less work: plain-number expressions (EvalNumeric.cpp), operands whose
// attributes nobody looks at (evaluateOperand), one-key element stores
// (assignElementDirectly), in-place string appends (appendInPlace) and cached
// global lookups (findGlobal). Each one falls back to the ordinary path
// whenever it could differ from it.
#pragma once

#include "builtins/Lib.h"
#include "compile/CompiledBody.h"
#include "compile/Compiler.h"
#include "compile/MemberCache.h"
#include "library/ScriptRandom.h"
#include "parser/Parser.h"
#include "platform/OutputStream.h"
#include "platform/Stack.h"
#include "values/NumberOps.h"
#include "values/Storage.h"
#include "values/Value.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Where an assignment to an element stores, worked out while its target is
// evaluated: the keys by which the target's value was read, outermost first,
// from the variable the target names or, when it starts from any other
// expression (a call, a literal, a failed read), from that expression's value.
// No keys: the target is no element.
struct ElementTarget {
    Value start; // the value the keys start from when that is no variable
    bool fromVariable = false;
    std::vector<Value> keys;

    // The keys start again from what `node` evaluated to.
    void startAt(const SyntaxNode* node, const Value& value);
};

struct Variable {
    NameId name;
    Value value;
};

struct ScopeFrame {
    std::vector<Variable> variables;
    // The serial of the compiled body the variables are laid out for (0:
    // none). Such a frame, when not in use, holds exactly that body's slots,
    // all UNDEFINED.
    uint64_t layout = 0;
    size_t layoutSize = 0; // and the number of its slots

    // The variable `id`, or null; `hint` is where to look first and is set to
    // where it was found.
    Value* find(NameId id, uint32_t& hint) {
        if (hint < variables.size() && variables[hint].name == id) return &variables[hint].value;
        return findSlow(id, hint);
    }
    Value* findSlow(NameId id, uint32_t& hint);
    Value* find(NameId id) {
        uint32_t hint = 0;
        return find(id, hint);
    }
    Value& findOrInsert(NameId id, uint32_t& hint) {
        if (hint < variables.size() && variables[hint].name == id) return variables[hint].value;
        return insertSlow(id, hint);
    }
    Value& insertSlow(NameId id, uint32_t& hint);
};

class Interpreter {
public:
    explicit Interpreter(Parser& parser);
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // The first interpreter built in the process (native callbacks and library
    // modules reach the main program through it).
    static Interpreter* firstInterpreter();
    // The parser, and through it the program's context (function table).
    Parser& parser() { return parser_; }

    // Run inputs, set by the creator before `run`.
    void setArgs(std::vector<Value> args) { args_ = std::move(args); }
    void setGlobals(Value globals) { globals_ = std::move(globals); }
    void setArgsName(std::string name) { argsName_ = std::move(name); }
    void setOutput(OutputStream* out) { out_ = out; }

    // Parses and runs the program: the value of main, or a STRING holding the
    // last syntax or runtime error line.
    Value run();
    // Runs a program its parser has already parsed without a syntax error
    // (one parse may serve many runs, each in an interpreter of its own).
    Value runParsed(const MainDefNode* program);

    // --- used by the evaluator's parts, the built-ins and the library ---------
    void evaluate(const SyntaxNode* node, Value& result);
    // Runs one compiled statement (or condition); running out of memory in
    // it stops the run with an error line at it, as in evaluate. Inline: it
    // wraps every statement of every compiled body.
    void runStatement(const Op& statement, Value& result) {
        chargeStep();
        try {
            statement.run(*this, statement, result);
        } catch (const std::bad_alloc&) {
            outOfMemory(statement.node, result);
        } catch (const std::length_error&) {
            outOfMemory(statement.node, result);
        }
    }
    void runtimeError(std::string_view message, const Token& token);
    // Stops the run because the native stack or the call depth ran out. The
    // levels it unwinds through go on with empty values, and their own error
    // lines (one per level, millions for a long chain) are not printed.
    void recursionTooDeep(const Token& token);
    bool stopped() const { return stopped_; }
    // Fuzzing builds bound every run: each statement and loop pass costs a
    // step, and a run whose steps are spent stops as after an error, without
    // a line. Other builds count nothing.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    void setStepBudget(uint64_t steps) { stepsLeft_ = steps; }
    void chargeStep() {
        if (stepsLeft_ > 0) {
            --stepsLeft_;
            return;
        }
        if (!stopped_) errorText_ = "step budget spent";
        stopped_ = true;
    }
#else
    void chargeStep() {}
#endif
    const std::string& errorText() const { return errorText_; }
    OutputStream& output() { return out_ ? *out_ : standardOutput(); }
    // Formats one piece of output (cut to 1023 bytes) and writes it.
    void emit(std::string_view text);

    ScopeFrame& topFrame() { return top_ ? *top_ : emptyFrame(); }
    // A copy of the whole frame stack, global frame first: scalars copied,
    // containers shared. A new script thread starts from it.
    std::vector<ScopeFrame> snapshotFrames() const;
    // Replaces the frame stack by `frames` (before anything runs).
    void adoptFrames(std::vector<ScopeFrame> frames);
    // Pushes an empty frame.
    ScopeFrame& pushFrame();
    void popFrame() {
        if (depth_ == 0) return;
        ScopeFrame& frame = *top_;
        top_ = --depth_ == 0 ? nullptr : frames_[depth_ - 1].get();
        // A laid-out frame keeps its names for the next call of the same body
        // at this depth; any other keeps its vector's capacity.
        if (frame.layout == 0 || frame.variables.size() != frame.layoutSize) {
            clearFrame(frame);
            return;
        }
        for (Variable& variable : frame.variables) variable.value.reset();
    }

    ScriptRandom& random() { return random_; }

    // The global variable `name`, or null (no globals dictionary, or absent).
    const Value* readGlobal(std::string_view name);
    // The same for a name the parser interned; remembers where it was found.
    Value* findGlobal(NameId id, std::string_view name);
    void writeGlobal(std::string_view name, const Value& value);
    // The global dictionary's storage (frame 0's "__G__"), or null.
    DictStorage* globalsDict();

    // `argOps`, when given, are the arguments' compiled forms (one per node).
    void callFunction(const FunctionDefNode* definition, const NodeList& args, const Token& token,
                      Value& result, const std::vector<const Op*>* argOps = nullptr);
    void createObject(const FunctionDefNode* definition, const NodeList& args, const Token& token,
                      Value& result, const std::vector<const Op*>* argOps = nullptr);
    // An element read with the container's attributes.
    void indexValue(const Value& container, const Value& key, Value& result);
    // Evaluates an assignment's target as evaluate does, gathering where it
    // was read from into `target`.
    void evaluateTarget(const SyntaxNode* node, Value& result, ElementTarget& target);
    // Evaluates an expression for its value alone (see EvalExpressions.cpp).
    void evaluateOperand(const SyntaxNode* node, Value& result);

    // True when evaluating `node` surely cannot change any variable; looks
    // `depth` levels deep at most (deeper expressions count as changing).
    static bool changesNothing(const SyntaxNode* node, int depth = 64);


private:
    friend struct CodeRunner; // the handlers of compiled bodies

    // The variable in slot `slot` of the top frame, named `name`. Compiled
    // code runs only in the frame laid out for its body (beginCall, or main's
    // frame), whose variables only ever grow while it is the top, so the slot
    // is there: nothing needs checking.
    [[gnu::returns_nonnull]] Value* slotValue(uint32_t slot, [[maybe_unused]] NameId name) {
        assert(top_ && slot < top_->variables.size() && top_->variables[slot].name == name);
        return &top_->variables.data()[slot].value;
    }
    // Every call of a script function, method or class ends the same way:
    // beginCall enters the callee's frame with the arguments, finishCall runs
    // the body and pops the frame. A function's call gives the returned
    // value (UNDEFINED without a return), a method's NULL without a return,
    // and a class's the object, made new in self's slot after the
    // parameters.
    enum class CallKind : uint8_t { Function, Method, Class };
    // Pushes the frame of `body` (laid out for it) with `arguments`, one per
    // parameter (a method's self first), taken over as they are: their maker
    // no longer destroys them once this returns. The slots of a laid-out
    // frame not in use are UNDEFINED, holding nothing to release, so the
    // values' words are copied over them. A class's object is made first:
    // the arguments stay their maker's until nothing can fail. Inline, as
    // the rest of a call's steps: it is the path of every call.
    template <CallKind kKind>
    void beginCall(const CompiledBody& body, Value* arguments) {
        assert(body.selfAfterParams == (kKind == CallKind::Class));
        if constexpr (kKind == CallKind::Class) {
            Value object = Value::makeObject();
            enterFrame(body).variables[body.paramCount].value = std::move(object);
        } else {
            enterFrame(body);
        }
        Variable* variables = top_->variables.data();
        size_t count = body.paramCount;
        for (size_t slot = 0; slot < count; ++slot)
            std::memcpy(static_cast<void*>(&variables[slot].value), &arguments[slot], sizeof(Value));
    }
    // The pooled frame for the next depth laid out for `body`, made the top.
    ScopeFrame& enterFrame(const CompiledBody& body) {
        ScopeFrame& frame = nextFrame();
        if (frame.layout != body.serial) layOutFrame(frame, body);
        return frame;
    }
    template <CallKind kKind>
    void finishCall(const FunctionDefNode* definition, const CompiledBody& body, Value& result) {
        if constexpr (kKind == CallKind::Class) {
            runClassBody(definition, body, result);
        } else {
            bool returned = runFunctionBody(body, result);
            if constexpr (kKind == CallKind::Method)
                if (!returned) result.setNull();
        }
    }
    // The same for arguments on the argument stack from `argBase`, which is
    // cut back there before the body runs.
    template <CallKind kKind>
    void callWithStackArguments(const FunctionDefNode* definition, size_t argBase, Value& result) {
        const CompiledBody& body = compiledBody(definition);
        beginCall<kKind>(body, argStack_.data() + argBase);
        forgetArguments(argBase);
        finishCall<kKind>(definition, body, result);
    }
    // Cuts the argument stack back to `argBase` without destroying the
    // values above it, which a frame took over.
    void forgetArguments(size_t argBase) {
        for (size_t i = argBase; i < argStack_.size(); ++i) new (&argStack_[i]) Value();
        argStack_.resize(argBase);
    }
    // Runs a function's body in the frame beginCall pushed, pops it, and
    // leaves the returned value (or UNDEFINED) in `result`; true when the
    // body ended with `return`.
    bool runFunctionBody(const CompiledBody& body, Value& result) {
        for (const Op* statement : body.statements) {
            runStatement(*statement, result);
            switch (result.signal()) {
            case ControlSignal::None:
            case ControlSignal::OperandError: continue;
            case ControlSignal::Break:
            case ControlSignal::Continue: loopSignalInBody(*statement, result); return false;
            case ControlSignal::Return:
                popFrame();
                result.setSignal(ControlSignal::None);
                return true;
            }
        }
        popFrame();
        result.reset();
        return false;
    }
    // Runs a class's body in the frame beginCall pushed, pops it, and leaves
    // the object (what self holds at the end) in `result`.
    void runClassBody(const FunctionDefNode* definition, const CompiledBody& body, Value& result);
    // `break` or `continue` ended a function's body: the error, the frame popped.
    void loopSignalInBody(const Op& statement, Value& result);
    const CompiledBody& compiledBody(const FunctionDefNode* definition) {
        if (const CompiledBody* ready = definition->compiled.load(std::memory_order_acquire)) return *ready;
        return compiledBodyOf(definition);
    }

    // Expressions
    void evaluateNode(const SyntaxNode* node, Value& result);
    void outOfMemory(const SyntaxNode* node, Value& result);
    void evaluateMainDef(const MainDefNode* node, Value& result);
    void evaluateBinary(const BinaryOpNode* node, Value& result);
    void readElement(const Value& container, const Value& key, Value& result);
    // The member's method code, worked out on first use and kept in its node.
    static MethodCode memberMethodCode(const MemberNode* member) {
        int32_t code = member->methodCode.load(std::memory_order_relaxed);
        return code == -2 ? resolveMethodCode(member) : static_cast<MethodCode>(code);
    }
    static MethodCode resolveMethodCode(const MemberNode* member);
    static const Value& memberKey(const MemberNode* member); // the member name as a shared STRING
    static bool isPrivateMember(std::string_view name);
    // A field read `name.field` that needs no method table and reports no
    // error: the field's value, or null.
    const Value* peekField(const BinaryOpNode* access);
    // `keyOp` and `valueOp`, when given, are the compiled forms of the index
    // (or null for a member) and of the assigned value.
    bool assignElementDirectly(const AssignNode* node, Value& result, const Op* keyOp = nullptr,
                               const Op* valueOp = nullptr);
    // Numeric fast path: true when `node` computed a plain number.
    bool tryNumeric(const SyntaxNode* node, Number& out);
    bool operandNumber(const SyntaxNode* node, Number& out);
    const Value* peekVariable(const NameNode* name);
    // The local variable a name reads when its slot hint is right, else null:
    // the inline first try of every variable read.
    const Value* localAtHint(const NameNode* name) const {
        if (name->isGlobal || name->isCall || !top_) return nullptr;
        uint32_t hint = name->slotHint.load(std::memory_order_relaxed);
        const std::vector<Variable>& variables = top_->variables;
        return (hint < variables.size() && variables[hint].name == name->nameId) ? &variables[hint].value
                                                                                   : nullptr;
    }
    void evaluateName(const NameNode* node, Value& result);
    void evaluateArrayLiteral(const ArrayLiteralNode* node, Value& result);
    void evaluateDictLiteral(const DictLiteralNode* node, Value& result);
    void evaluateCall(const CallNode* node, Value& result);
    void callValue(const Value& function, const NodeList& args, const Token& token, Value& result);
    // Assignment
    void evaluateAssign(const AssignNode* node, Value& result);
    bool appendInPlace(const AssignNode* node, const NameNode* target);
    void assignElement(const AssignNode* node, Value& result);
    // Stores through `keys` (outermost first) from the variable `root`, or
    // from `start` when given (`root` then only names it in errors).
    void assignGlobalRoot(NameId root, std::span<const Value> keys, const Value& value,
                          const Token& token, const Value* start = nullptr);
    void assignLocalRoot(NameId root, std::span<const Value> keys, const Value& value,
                         const Token& token, Value* start = nullptr);
    void assignPath(NameId root, std::span<const Value> keys, Value* element, const Value& value,
                    const Token& token);
    // Statements
    void evaluateIncludedInits(const IncludedInitsNode* node, Value& result);
    // Calls, classes
    bool bindArguments(const FunctionDefNode* definition, const NodeList& args,
                       const std::vector<const Op*>* argOps, const Token& token, size_t implicitParams,
                       size_t& argBase);
    // The default of parameter `index` in a call of `definition` given fewer
    // arguments, evaluated in the caller's frame into `value`; false, the
    // error reported at `token`, when there is none or it has no value.
    // `implicitParams` parameters (a method's self) have no entry in the
    // defaults.
    bool defaultArgument(const FunctionDefNode* definition, size_t index, size_t implicitParams,
                         const Token& token, Value& value);
    // The same for a method's parameter `number` after self, evaluated as a
    // method call evaluates its defaults; the value keeps its attributes.
    bool methodDefault(const FunctionDefNode* definition, size_t number, const Token& token, Value& value);
    // Whether one more nested script call fits (native stack and call depth);
    // else the run stops with the stack overflow error at `token`.
    bool enterCall(const Token& token) {
        if (!stackBelow(stackLimit_) && depth_ < kMaxCallDepth) return true;
        recursionTooDeep(token);
        return false;
    }
    // Nested script calls beyond this many end with the stack overflow error
    // even where the native stack would hold more: a runaway recursion then
    // stops soon, without first touching a gigabyte of stack and frames.
    static constexpr size_t kMaxCallDepth = 250000;
    void bindMethod(const FunctionDefNode* node, Value& result);
    // withAttrs false: the caller looks at the value alone (evaluateOperand).
    // `target`, when given, gathers where an assignment's target was read.
    void memberAccess(const BinaryOpNode* node, Value& result, bool withAttrs, ElementTarget* target = nullptr);
    // The member access `node` on `object` with the arguments on the argument
    // stack from `argBase` on (removed when done).
    void dispatchMember(const BinaryOpNode* node, const Value& object, size_t argBase, Value& result,
                        bool withAttrs, ElementTarget* target = nullptr);
    // Whether `node` reads an element (an index or a field): a receiver read
    // so is never self itself, even when it carries the name self.
    static bool isElementRead(const SyntaxNode* node);
    const Value* tableReceiver(const BinaryOpNode* node);
    void callMethod(const Value& object, const Value& key, bool throughSelf, const MemberNode* member,
                    size_t argBase, size_t argCount, Value& result);
    Lib* methodTableFor(ValueType type) {
        switch (type) {
        case ValueType::String: return &stringMethods_;
        case ValueType::Array: return &arrayMethods_;
        case ValueType::Dict: return &dictMethods_;
        default: return nullptr;
        }
    }

    Parser& parser_;
    uintptr_t stackLimit_; // calls below it report a runtime error (EvalCalls.cpp)
    static ScopeFrame& emptyFrame();

    // Empties a popped frame that is not exactly in its layout.
    static void clearFrame(ScopeFrame& frame);
    // Gives a pooled frame the slots of `body`, all UNDEFINED.
    static void layOutFrame(ScopeFrame& frame, const CompiledBody& body);
    // The pooled frame for the next depth, made the top.
    ScopeFrame& nextFrame() {
        if (depth_ == frames_.size()) frames_.push_back(std::make_unique<ScopeFrame>());
        top_ = frames_[depth_++].get();
        return *top_;
    }

    std::vector<std::unique_ptr<ScopeFrame>> frames_; // reused; addresses stay put
    size_t depth_ = 0;
    ScopeFrame* top_ = nullptr; // frames_[depth_ - 1], or null
    // Evaluated arguments of calls in progress; a stack shared by nested calls.
    std::vector<Value> argStack_;
    // Where each global variable was last found, by NameId: valid while the
    // globals dictionary is the same storage and has lost no entry since.
    struct GlobalSlot {
        uint64_t serial = 0;
        uint64_t removals = 0;
        DictStorage::Map::iterator entry;
    };
    std::vector<GlobalSlot> globalSlots_;
    MemberCache memberCache_; // where compiled member accesses found their members
    Lib_String stringMethods_;
    Lib_Array arrayMethods_;
    Lib_Dict dictMethods_;
    Lib_Class classMethods_;
    ScriptRandom random_;
    std::string errorText_;
    bool stopped_ = false;
    bool recursionTooDeep_ = false; // stopped by recursionTooDeep: no more error lines
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    uint64_t stepsLeft_ = UINT64_MAX;
#endif
    OutputStream* out_ = nullptr;
    std::vector<Value> args_;
    Value globals_;
    std::string argsName_;
};

} // namespace vorn
