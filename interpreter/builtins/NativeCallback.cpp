// The callback entry. The generated program reads its arguments from the
// shared globals under __temp_argv__: element 0 is the script function,
// element i the value of slot i, and the function is called with every slot
// from 1 on. Slot 0 becomes a function value only when it holds the
// definition of a function of the main program (which lives as long as the
// program runs); anything else becomes NULL, so the generated call fails with
// a runtime error line instead of following an unknown pointer.
#include "builtins/NativeCallback.h"

#include "builtins/NativeLibrary.h"
#include "eval/Interpreter.h"
#include "host/GeneratedSource.h"
#include "parser/ProgramContext.h"
#include "platform/ScriptTurn.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vorn {
namespace {

// The definition at `pointer` when it is a function of the main program.
const FunctionDefNode* mainProgramFunction(Interpreter* main, const void* pointer) {
    if (!main || !pointer) return nullptr;
    for (const auto& [name, definition] : main->parser().context().functionTable)
        if (definition == pointer && definition->kind == NodeKind::FunctionDef) return definition;
    return nullptr;
}

Value functionValue(Interpreter* main, const ParamItem& slot) {
    if (slot.kind != VORN_SLOT_POINTER || !slot.data) return Value::null();
    void* pointer;
    std::memcpy(&pointer, slot.data, sizeof pointer);
    const FunctionDefNode* definition = mainProgramFunction(main, pointer);
    if (!definition) return Value::null();
    Value function = Value::handle(const_cast<FunctionDefNode*>(definition), HandleKind::Function);
    function.setFuncType(FuncType::Func);
    return function;
}

// A name for the generated text, as error lines show it: "temp" and two
// numbers 0-32767 from a sequence of the calling thread, the same sequence on
// every thread, so that a program's error lines are the same on every run.
std::string generatedName() {
    thread_local uint32_t state = 1;
    auto next = [] {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7fff;
    };
    uint32_t first = next();
    return "temp" + std::to_string(first) + std::to_string(next());
}

std::atomic<const void*> gMainGlobals{nullptr};

} // namespace

void rememberMainGlobals(Interpreter& interpreter) {
    if (&interpreter == Interpreter::firstInterpreter() && !gMainGlobals.load())
        gMainGlobals.store(interpreter.globalsDict());
}

extern "C" int nativeCallback(ParamBlock* block) {
    if (!block || block->capacity < 1 || !block->items) return 0;
    try {
        TurnHold turn;
        Interpreter* main = Interpreter::firstInterpreter();
        std::vector<Value> arguments;
        arguments.reserve(static_cast<size_t>(block->capacity));
        arguments.push_back(functionValue(main, block->items[0]));
        const std::string argv = "_getargv(\"" + std::string(kTempArgvName) + "\")";
        std::string call;
        for (int32_t i = 1; i < block->capacity; ++i) {
            Value argument = slotValue(block->items[i]);
            arguments.push_back(argument.isUndefined() ? Value::null() : std::move(argument));
            if (i > 1) call += ',';
            call += argv + "[" + std::to_string(i) + "]";
        }
        // The main program's globals, when its dictionary is still alive.
        const void* mainGlobals = gMainGlobals.load();
        if (!mainGlobals && main) mainGlobals = main->globalsDict();
        Value globals = Value::adoptDict(mainGlobals);
        if (!globals.dict()) globals = Value();
        std::string text = "main() { fun=" + argv + "[0]; fun(" + call + "); }";
        runGeneratedSource("", arguments, globals, generatedName(), text);
    } catch (...) {
        // Nothing may unwind into the native caller.
    }
    return 0;
}

} // namespace vorn
