// The built-in dispatcher and the core built-ins: print, the conversions,
// _type, _copy, _getargv, _input, and the gateway _fun to the library.
// A built-in evaluates only the arguments it uses, left to right.
#include "builtins/Builtins.h"

#include "builtins/Format.h"
#include "builtins/NativeCalls.h"
#include "builtins/Threads.h"
#include "compile/CompiledBody.h"
#include "eval/Interpreter.h"
#include "eval/ValueText.h"
#include "library/LibraryDispatch.h"
#include "platform/StandardInput.h"
#include "values/NumberText.h"
#include "values/Storage.h"

#include <cstdlib>
#include <vector>

namespace vorn {
namespace {

// Longest line _input asks readStandardInputLine for.
constexpr size_t kInputBuffer = 1024;

// atoi: leading blanks, an optional sign, decimal digits up to the first other
// byte; 0 without digits. Out-of-range texts saturate instead of overflowing.
int32_t textToInt(std::string_view text) {
    // Skips spaces and the bytes from tab to carriage return, the white space atoi also skips.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Caps the magnitude at 2147483648 so long digit runs never overflow and "-2147483648"
        // still yields the lowest int32.
        if (magnitude > 2147483648LL) magnitude = 2147483648LL;
    }
    int64_t number = negative ? -magnitude : magnitude;
    // Only positive values can exceed the int32 range after the cap: "+3000000000" gives
    // 2147483647, "-99999999999" gives -2147483648.
    if (number > 2147483647LL) number = 2147483647LL;
    return static_cast<int32_t>(number);
}

// Evaluates the one argument of a single-argument built-in; false (and the
// count message reported) for another count.
bool evaluateSingle(Interpreter& interpreter, const BuiltinArguments& arguments, const char* countMessage,
                    Value& argument) {
    if (arguments.size() != 1) {
        // The argument is not evaluated when the count is wrong, and the caller returns leaving
        // the result as it was.
        interpreter.runtimeError(countMessage, arguments.token());
        return false;
    }
    arguments.evaluate(interpreter, 0, argument);
    return true;
}

// The values of a call's arguments from `first` on, left to right.
std::vector<Value> evaluateArguments(Interpreter& interpreter, const BuiltinArguments& arguments, size_t first) {
    // When first is at or past the count the vector is empty and nothing is evaluated.
    std::vector<Value> values(arguments.size() > first ? arguments.size() - first : 0);
    for (size_t i = 0; i < values.size(); ++i) arguments.evaluate(interpreter, first + i, values[i]);
    return values;
}

void builtinPrint(Interpreter& interpreter, const BuiltinArguments& arguments) {
    OutputStream& out = interpreter.output();
    Value argument;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // Each argument is evaluated and written before the next is evaluated, so output produced
        // inside an argument lands between the pieces.
        arguments.evaluate(interpreter, i, argument);
        writePrintPiece(out, argument);
    }
    // A call without arguments prints nothing, not even the newline.
    if (!arguments.empty()) out.write("\n");
}

void builtinLen(Interpreter& interpreter, const BuiltinArguments& arguments, Value& result) {
    Value argument;
    if (!evaluateSingle(interpreter, arguments, "len() takes only 1 argument.\r\n", argument)) return;
    lengthOf(interpreter, argument, arguments.token(), result);
}

void builtinStr(Interpreter& interpreter, const BuiltinArguments& arguments, Value& result) {
    Value argument;
    if (!evaluateSingle(interpreter, arguments, "str() takes only 1 argument.\r\n", argument)) return;
    // A number's text is written where the result is made from it.
    char digits[kMaxFloatTextLength];
    std::string text;
    switch (argument.type()) {
    case ValueType::String: result.setString(argument.str()); return;
    case ValueType::Int:
        result.setString(std::string_view(digits, writeIntText(digits, argument.intValue())));
        return;
    case ValueType::Float:
        result.setString(std::string_view(digits, writeFloatText(digits, argument.floatValue())));
        return;
    // Handles fall out of the switch to be written as pointer text; every other type not listed is
    // an error and leaves the result untouched.
    case ValueType::Handle: appendPointerText(text, argument.handle()); break;
    default: interpreter.runtimeError("object has no _str()\r\n", arguments.token()); return;
    }
    result.setString(text);
}

void builtinInt(Interpreter& interpreter, const BuiltinArguments& arguments, Value& result) {
    Value argument;
    if (!evaluateSingle(interpreter, arguments, "int() takes only 1 argument.\r\n", argument)) return;
    switch (argument.type()) {
    case ValueType::Int: result.setInt(argument.intValue()); return;
    case ValueType::String: result.setInt(textToInt(argument.str())); return;
    // A float goes through its text, so parsing stops at the first non-digit: a text of "3.7"
    // gives 3 and "-2.9" gives -2.
    case ValueType::Float: result.setInt(textToInt(floatText(argument.floatValue()))); return;
    default: interpreter.runtimeError("object has no _int()\r\n", arguments.token()); return;
    }
}

void builtinFloat(Interpreter& interpreter, const BuiltinArguments& arguments, Value& result) {
    Value argument;
    if (!evaluateSingle(interpreter, arguments, "float() takes only 1 argument.\r\n", argument)) return;
    switch (argument.type()) {
    case ValueType::Float: result.setFloat(argument.floatValue()); return;
    case ValueType::String: {
        std::string text(argument.str()); // NUL-terminated for strtod
        // strtod returns 0.0 for text that does not start with a number.
        result.setFloat(std::strtod(text.c_str(), nullptr));
        return;
    }
    case ValueType::Int: result.setFloat(static_cast<double>(argument.intValue())); return;
    default: interpreter.runtimeError("object has no _float()\r\n", arguments.token()); return;
    }
}

void builtinType(Interpreter& interpreter, const BuiltinArguments& arguments, Value& result) {
    Value argument;
    if (!evaluateSingle(interpreter, arguments, "type() takes only 1 argument.\r\n", argument)) return;
    // The type's numeric value selects the name.
    result.setString(valueTypeName(static_cast<int32_t>(argument.type())));
}

void builtinGetArgv(Interpreter& interpreter, const BuiltinArguments& arguments, Value& result) {
    // With no argument or more than one, this default global is read; with exactly one, that
    // argument's string names the global.
    std::string name = "__ARGV__";
    if (arguments.size() == 1) {
        Value argument;
        arguments.evaluate(interpreter, 0, argument);
        name.assign(argument.str());
    }
    // A missing global leaves the result as it was.
    if (const Value* found = interpreter.readGlobal(name)) result = *found;
}

void builtinInput(const BuiltinArguments& arguments, Value& result) {
    // Any argument makes _input do nothing: no line is read and the result is unchanged.
    if (!arguments.empty()) return;
    std::string line;
    readStandardInputLine(line, kInputBuffer);
    result.setString(line);
}

void builtinCopy(Interpreter& interpreter, const BuiltinArguments& arguments, Value& result) {
    // Any other count returns silently without evaluating anything.
    if (arguments.size() != 1) return;
    Value argument;
    arguments.evaluate(interpreter, 0, argument);
    result = deepCopy(argument);
}

void builtinFun(Interpreter& interpreter, const BuiltinArguments& arguments, Value& result) {
    // Set to null first so an empty call yields null; all arguments, the first included, go to the
    // library call.
    result.setNull();
    if (arguments.empty()) return;
    std::vector<Value> values = evaluateArguments(interpreter, arguments, 0);
    callLibrary(interpreter, values, result);
}

// sprintf and printf: the format, then the values.
void builtinSprintf(Interpreter& interpreter, const BuiltinArguments& arguments, Value& result) {
    if (arguments.empty()) {
        interpreter.runtimeError("sprintf() arguments number error\r\n", arguments.token());
        result.setString(std::string_view());
        return;
    }
    Value format;
    arguments.evaluate(interpreter, 0, format);
    // Emptied before the type check, so a non-string format yields an empty string silently and
    // the remaining arguments are never evaluated.
    result.setString(std::string_view());
    if (!format.is(ValueType::String)) return;
    // Values start after the format, at index 1.
    std::vector<Value> values = evaluateArguments(interpreter, arguments, 1);
    std::string text(format.str());
    std::string error;
    if (!formatText(text, values, error)) {
        interpreter.runtimeError(error, arguments.token());
        // On a formatting error the result is reset to empty after the error is reported.
        result.setString(std::string_view());
        return;
    }
    result.setString(text);
}

void builtinPrintf(Interpreter& interpreter, const BuiltinArguments& arguments) {
    if (arguments.empty()) {
        interpreter.runtimeError("printf() arguments number error\r\n", arguments.token());
        return;
    }
    Value format;
    arguments.evaluate(interpreter, 0, format);
    if (!format.is(ValueType::String)) {
        interpreter.runtimeError("printf() argument type error\r\n", arguments.token());
        return;
    }
    std::string text(format.str());
    // With only the format, no formatting runs, so the format text is written as it stands.
    if (arguments.size() > 1) {
        std::vector<Value> values = evaluateArguments(interpreter, arguments, 1);
        std::string error;
        if (!formatText(text, values, error)) {
            interpreter.runtimeError(error, arguments.token());
            return;
        }
    }
    // Written as a C string: output stops at a zero byte.
    size_t end = text.find('\0');
    if (end != std::string::npos) text.resize(end);
    interpreter.output().write(text);
}

} // namespace

void BuiltinArguments::evaluate(Interpreter& interpreter, size_t index, Value& value) const {
    // Without compiled operations the argument is evaluated from the syntax node's argument list;
    // otherwise the compiled operation for that index runs, given itself as its operation.
    if (!compiled_) {
        interpreter.evaluate(node_->args[index], value);
        return;
    }
    const Op& argument = *(*compiled_)[index];
    argument.run(interpreter, argument, value);
}

void lengthOf(Interpreter& interpreter, const Value& argument, const Token& token, Value& result) {
    switch (argument.type()) {
    case ValueType::Array:
        // An array or dictionary value without storage counts as 0.
        result.setInt(argument.array() ? static_cast<int32_t>(argument.array()->items.size()) : 0);
        return;
    case ValueType::Dict:
        result.setInt(argument.dict() ? static_cast<int32_t>(argument.dict()->entries.size()) : 0);
        return;
    // A string's length is its size in bytes.
    case ValueType::String: result.setInt(static_cast<int32_t>(argument.str().size())); return;
    default: interpreter.runtimeError("object has no _len()\r\n", token); return;
    }
}

void callBuiltin(Interpreter& interpreter, const BuiltinArguments& arguments, Value& result) {
    // The node's built-in identifier chooses the handler; handlers given no result parameter leave
    // the result untouched.
    switch (arguments.node().builtin) {
    case BuiltinId::Print: builtinPrint(interpreter, arguments); return;
    case BuiltinId::Len: builtinLen(interpreter, arguments, result); return;
    case BuiltinId::Str: builtinStr(interpreter, arguments, result); return;
    case BuiltinId::Int: builtinInt(interpreter, arguments, result); return;
    case BuiltinId::Float: builtinFloat(interpreter, arguments, result); return;
    case BuiltinId::Type: builtinType(interpreter, arguments, result); return;
    case BuiltinId::Sprintf: builtinSprintf(interpreter, arguments, result); return;
    case BuiltinId::Printf: builtinPrintf(interpreter, arguments); return;
    case BuiltinId::GetArgv: builtinGetArgv(interpreter, arguments, result); return;
    case BuiltinId::Input: builtinInput(arguments, result); return;
    case BuiltinId::Copy: builtinCopy(interpreter, arguments, result); return;
    case BuiltinId::Fun: builtinFun(interpreter, arguments, result); return;
    case BuiltinId::LoadLib: builtinLoadLib(interpreter, arguments, result); return;
    case BuiltinId::FreeLib: builtinFreeLib(interpreter, arguments); return;
    case BuiltinId::CallLib: builtinCallLib(interpreter, arguments, result); return;
    case BuiltinId::CreateThread: builtinCreateThread(interpreter, arguments, result); return;
    // Only the interpreter is passed, so arguments given to it are not evaluated.
    case BuiltinId::CreateLock: builtinCreateLock(interpreter, result); return;
    case BuiltinId::Lock: builtinLock(interpreter, arguments); return;
    case BuiltinId::Unlock: builtinUnlock(interpreter, arguments); return;
    // __G__ and __ARGV__ called as functions yield UNDEFINED.
    case BuiltinId::GlobalsName:
    case BuiltinId::ArgvName: return;
    }
}

} // namespace vorn
