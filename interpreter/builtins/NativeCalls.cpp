// Values to slots: INT, FLOAT, STRING and HANDLE (function values included)
// each fill the next slot; UNDEFINED, NULL and containers add nothing, so
// their slots stay empty at the end of the block. When a function value is
// among the arguments, one more pointer slot at the end carries the callback
// entry. Slots back to values: integer -> INT (low 32 bits), double -> FLOAT,
// string -> STRING, pointer -> HANDLE, anything else -> UNDEFINED; no result
// block gives an empty ARRAY. No error is ever reported: a bad handle, a
// library that cannot build blocks or a missing export gives NULL.
#include "builtins/NativeCalls.h"

#include "builtins/NativeCallback.h"
#include "builtins/NativeLibrary.h"
#include "eval/Interpreter.h"
#include "platform/OutputStream.h"
#include "platform/ScriptTurn.h"
#include "values/Storage.h"

#include <array>
#include <span>
#include <vector>

namespace vorn {
namespace {

bool isFunctionValue(const Value& value) {
    return value.is(ValueType::Handle) && value.funcType() == FuncType::Func;
}

// Fills the block with the arguments from v[2] on.
void addArguments(NativeLibrary& library, ParamBlock* block, std::span<const Value> values) {
    for (size_t i = 2; i < values.size(); ++i) {
        const Value& value = values[i];
        switch (value.type()) {
        case ValueType::Int: library.addInt(block, value.intValue()); break;
        case ValueType::Float: library.addDouble(block, value.floatValue()); break;
        case ValueType::String: {
            std::string_view text = value.str();
            library.addString(block, text.data(), static_cast<long long>(text.size()));
            break;
        }
        case ValueType::Handle: library.addPtr(block, value.handle()); break;
        case ValueType::Undefined:
        case ValueType::Null:
        case ValueType::Array:
        case ValueType::Dict:
        case ValueType::Class: break;
        }
    }
}

} // namespace

void builtinLoadLib(Interpreter& interpreter, const BuiltinArguments& arguments, Value& result) {
    if (arguments.size() != 1) return;
    Value path;
    arguments.evaluate(interpreter, 0, path);
    if (!path.is(ValueType::String) || interpreter.stopped()) return;
    // A native library may call back from threads of its own: from here on
    // reference counts change atomically and threads take turns.
    markScriptThreadsStarted();
    result = loadNativeLibrary(std::string(path.str()));
}

void builtinFreeLib(Interpreter& interpreter, const BuiltinArguments& arguments) {
    if (arguments.size() != 1) return;
    Value handle;
    arguments.evaluate(interpreter, 0, handle);
    if (interpreter.stopped()) return;
    freeNativeLibrary(handle);
}

void builtinCallLib(Interpreter& interpreter, const BuiltinArguments& given, Value& result) {
    // The arguments of most calls fit on the stack; more go to the heap.
    constexpr size_t kInlineArguments = 8;
    std::array<Value, kInlineArguments> inlineValues;
    std::vector<Value> heapValues;
    std::span<Value> values(inlineValues.data(), given.size());
    if (given.size() > kInlineArguments) {
        heapValues.resize(given.size());
        values = heapValues;
    }
    for (size_t i = 0; i < values.size(); ++i) given.evaluate(interpreter, i, values[i]);
    result.setNull();
    if (values.size() < 2 || interpreter.stopped()) return;
    std::shared_ptr<NativeLibrary> library = findNativeLibrary(values[0]);
    if (!library || !library->canBuildBlocks()) return;
    VornNativeFunction function = library->function(values[1].str());
    if (!function) return;

    bool passesFunction = false;
    for (size_t i = 2; i < values.size() && !passesFunction; ++i) passesFunction = isFunctionValue(values[i]);
    ParamBlock* arguments = library->createParams(static_cast<int>(values.size() - 2 + (passesFunction ? 1 : 0)));
    addArguments(*library, arguments, values);
    if (passesFunction) {
        rememberMainGlobals(interpreter);
        library->addPtr(arguments, reinterpret_cast<void*>(&nativeCallback));
    }

    // Whatever the script printed comes before what the native code writes.
    interpreter.output().flush();
    standardOutput().flush();
    ParamBlock* returned;
    {
        // The native code may block or call back, on this thread or others.
        TurnPause pause;
        returned = function(arguments);
    }

    if (!returned) {
        result = Value::makeArray(0);
    } else {
        int32_t count = returned->items ? returned->capacity : 0;
        result = Value::makeArray(count > 0 ? count : 0);
        for (int32_t i = 0; i < count; ++i) result.array()->items[i] = slotValue(returned->items[i]);
    }
    if (library->deleteParams) {
        library->deleteParams(arguments);
        library->deleteParams(returned);
    }
}

} // namespace vorn
