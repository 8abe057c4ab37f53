#include "builtins/Threads.h"

#include "eval/Interpreter.h"
#include "parser/ProgramContext.h"
#include "platform/ScriptTurn.h"
#include "platform/Stack.h"
#include "values/ScriptLocks.h"

#include <atomic>
#include <memory>
#include <vector>

namespace vorn {
namespace {

std::atomic<size_t> gRunningThreads{0};

// Counts a script thread as running until its last thread-local object is
// destroyed. Made first on the thread, so it is destroyed last.
struct RunningThreadMark {
    RunningThreadMark() { gRunningThreads.fetch_add(1); }
    ~RunningThreadMark() { gRunningThreads.fetch_sub(1); }
    RunningThreadMark(const RunningThreadMark&) = delete;
    RunningThreadMark& operator=(const RunningThreadMark&) = delete;
};

// What a new thread needs, handed over by its creator.
struct ThreadStart {
    ProgramContext* context;
    std::unique_ptr<CallNode> call; // argument nodes belong to the program
    std::vector<ScopeFrame> frames;
};

// The thread procedure: an interpreter over the creator's program, with the
// creator's frames, evaluates the call; its result is dropped. An error ends
// only this thread, with its line printed by this thread's interpreter.
void runThread(ThreadStart& start) {
    Lexer lexer{std::string(), std::string()};
    Parser parser(std::move(lexer), *start.context);
    Interpreter interpreter(parser);
    interpreter.adoptFrames(std::move(start.frames));
    Value result;
    interpreter.evaluate(start.call.get(), result);
    // What the thread printed shows now, not whenever the next flush comes.
    standardOutput().flush();
}

// The function a thread can start from `function`, or null after reporting
// why it cannot.
const FunctionDefNode* threadFunction(Interpreter& interpreter, const Value& function, const Token& token) {
    if (!function.is(ValueType::Handle)) {
        interpreter.runtimeError("not found thread function name.", token);
        return nullptr;
    }
    FuncType type = function.funcType();
    if (type != FuncType::Absent && type != FuncType::Func) {
        interpreter.runtimeError("error function type for thread.", token);
        return nullptr;
    }
    // A handle to anything but a function (a lock, a library, an iterator)
    // is never started.
    auto* definition = static_cast<const FunctionDefNode*>(function.handle());
    if (!definition || function.handleKind() != HandleKind::Function || type != FuncType::Func ||
        definition->kind != NodeKind::FunctionDef) {
        interpreter.runtimeError("not found thread function name.", token);
        return nullptr;
    }
    return definition;
}

// The lock an argument names, or null for anything that is not a live lock.
std::shared_ptr<ReentrantLock> lockArgument(Interpreter& interpreter, const BuiltinArguments& arguments,
                                            const char* countMessage) {
    if (arguments.size() != 1) {
        interpreter.runtimeError(countMessage, arguments.token());
        return nullptr;
    }
    Value argument;
    arguments.evaluate(interpreter, 0, argument);
    if (!argument.is(ValueType::Handle) || argument.handleKind() != HandleKind::Lock) return nullptr;
    return findScriptLock(argument.handle());
}

} // namespace

void builtinCreateThread(Interpreter& interpreter, const BuiltinArguments& arguments, Value& result) {
    Value function;
    if (!arguments.empty()) arguments.evaluate(interpreter, 0, function);
    if (interpreter.stopped()) return;
    const FunctionDefNode* definition = threadFunction(interpreter, function, arguments.token());
    if (!definition) return;

    // Counts become atomic and threads take turns before a second thread can
    // touch anything.
    markScriptThreadsStarted();
    auto start = std::make_shared<ThreadStart>();
    start->context = &interpreter.parser().context();
    start->call = std::make_unique<CallNode>(NodeKind::Call, Token());
    start->call->target = const_cast<FunctionDefNode*>(definition);
    start->call->args.assign(arguments.node().args.begin() + 1, arguments.node().args.end());
    start->frames = interpreter.snapshotFrames();
    start->context->threadsStarted.fetch_add(1);

    gRunningThreads.fetch_add(1);
    bool started = startDetachedThread(kScriptThreadStackBytes, [start]() mutable {
        thread_local RunningThreadMark running;
        gRunningThreads.fetch_sub(1); // the mark counts this thread from now on
        takeTurn();
        runThread(*start);
        start.reset(); // every value of the thread is released within its turn
        giveTurn();
    });
    if (!started) gRunningThreads.fetch_sub(1);
    result.setInt(started ? 1 : 0);
}

void builtinCreateLock(Interpreter& interpreter, Value& result) {
    result = Value::handle(interpreter.parser().context().locks.create(), HandleKind::Lock);
}

void builtinLock(Interpreter& interpreter, const BuiltinArguments& arguments) {
    if (auto lock = lockArgument(interpreter, arguments, "lock() takes only 1 argument.\r\n")) lock->enter();
}

void builtinUnlock(Interpreter& interpreter, const BuiltinArguments& arguments) {
    if (auto lock = lockArgument(interpreter, arguments, "unlock() takes only 1 argument.\r\n")) lock->leave();
}

size_t runningScriptThreads() {
    return gRunningThreads.load();
}

} // namespace vorn
