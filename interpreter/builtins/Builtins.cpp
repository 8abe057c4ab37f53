// The built-in dispatcher and the core built-ins: print, the conversions,
// _type, _copy, _getargv, _input, and the gateway _fun to the library.
// A built-in evaluates only the arguments it uses, left to right.
#include "builtins/Builtins.h"

#include "builtins/Format.h"
#include "builtins/NativeCalls.h"
#include "builtins/Threads.h"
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

constexpr size_t kInputBuffer = 1024;

// atoi: leading blanks, an optional sign, decimal digits up to the first other
// byte; 0 without digits. Out-of-range texts saturate instead of overflowing.
int32_t textToInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > 2147483648LL) magnitude = 2147483648LL;
    }
    int64_t number = negative ? -magnitude : magnitude;
    if (number > 2147483647LL) number = 2147483647LL;
    return static_cast<int32_t>(number);
}

// Evaluates the one argument of a single-argument built-in; false (and the
// count message reported) for another count.
bool evaluateSingle(Interpreter& interpreter, const BuiltinCallNode* node, const char* countMessage,
                    Value& argument) {
    if (node->args.size() != 1) {
        interpreter.runtimeError(countMessage, node->token);
        return false;
    }
    interpreter.evaluate(node->args[0], argument);
    return true;
}

// The values of a call's arguments from `first` on, left to right.
std::vector<Value> evaluateArguments(Interpreter& interpreter, const BuiltinCallNode* node, size_t first) {
    std::vector<Value> values(node->args.size() > first ? node->args.size() - first : 0);
    for (size_t i = 0; i < values.size(); ++i) interpreter.evaluate(node->args[first + i], values[i]);
    return values;
}

void builtinPrint(Interpreter& interpreter, const BuiltinCallNode* node) {
    OutputStream& out = interpreter.output();
    Value argument;
    for (const SyntaxNode* expression : node->args) {
        interpreter.evaluate(expression, argument);
        writePrintPiece(out, argument);
    }
    if (!node->args.empty()) out.write("\n");
}

void builtinLen(Interpreter& interpreter, const BuiltinCallNode* node, Value& result) {
    Value argument;
    if (!evaluateSingle(interpreter, node, "len() takes only 1 argument.\r\n", argument)) return;
    lengthOf(interpreter, argument, node->token, result);
}

void builtinStr(Interpreter& interpreter, const BuiltinCallNode* node, Value& result) {
    Value argument;
    if (!evaluateSingle(interpreter, node, "str() takes only 1 argument.\r\n", argument)) return;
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
    case ValueType::Handle: appendPointerText(text, argument.handle()); break;
    default: interpreter.runtimeError("object has no _str()\r\n", node->token); return;
    }
    result.setString(text);
}

void builtinInt(Interpreter& interpreter, const BuiltinCallNode* node, Value& result) {
    Value argument;
    if (!evaluateSingle(interpreter, node, "int() takes only 1 argument.\r\n", argument)) return;
    switch (argument.type()) {
    case ValueType::Int: result.setInt(argument.intValue()); return;
    case ValueType::String: result.setInt(textToInt(argument.str())); return;
    case ValueType::Float: result.setInt(textToInt(floatText(argument.floatValue()))); return;
    default: interpreter.runtimeError("object has no _int()\r\n", node->token); return;
    }
}

void builtinFloat(Interpreter& interpreter, const BuiltinCallNode* node, Value& result) {
    Value argument;
    if (!evaluateSingle(interpreter, node, "float() takes only 1 argument.\r\n", argument)) return;
    switch (argument.type()) {
    case ValueType::Float: result.setFloat(argument.floatValue()); return;
    case ValueType::String: {
        std::string text(argument.str()); // NUL-terminated for strtod
        result.setFloat(std::strtod(text.c_str(), nullptr));
        return;
    }
    case ValueType::Int: result.setFloat(static_cast<double>(argument.intValue())); return;
    default: interpreter.runtimeError("object has no _float()\r\n", node->token); return;
    }
}

void builtinType(Interpreter& interpreter, const BuiltinCallNode* node, Value& result) {
    Value argument;
    if (!evaluateSingle(interpreter, node, "type() takes only 1 argument.\r\n", argument)) return;
    result.setString(valueTypeName(static_cast<int32_t>(argument.type())));
}

void builtinGetArgv(Interpreter& interpreter, const BuiltinCallNode* node, Value& result) {
    std::string name = "__ARGV__";
    if (node->args.size() == 1) {
        Value argument;
        interpreter.evaluate(node->args[0], argument);
        name.assign(argument.str());
    }
    if (const Value* found = interpreter.readGlobal(name)) result = *found;
}

void builtinInput(const BuiltinCallNode* node, Value& result) {
    if (!node->args.empty()) return;
    std::string line;
    readStandardInputLine(line, kInputBuffer);
    result.setString(line);
}

void builtinCopy(Interpreter& interpreter, const BuiltinCallNode* node, Value& result) {
    if (node->args.size() != 1) return;
    Value argument;
    interpreter.evaluate(node->args[0], argument);
    result = deepCopy(argument);
}

void builtinFun(Interpreter& interpreter, const BuiltinCallNode* node, Value& result) {
    result.setNull();
    if (node->args.empty()) return;
    std::vector<Value> arguments = evaluateArguments(interpreter, node, 0);
    callLibrary(interpreter, arguments, result);
}

// sprintf and printf: the format, then the values.
void builtinSprintf(Interpreter& interpreter, const BuiltinCallNode* node, Value& result) {
    if (node->args.empty()) {
        interpreter.runtimeError("sprintf() arguments number error\r\n", node->token);
        result.setString(std::string_view());
        return;
    }
    Value format;
    interpreter.evaluate(node->args[0], format);
    result.setString(std::string_view());
    if (!format.is(ValueType::String)) return;
    std::vector<Value> values = evaluateArguments(interpreter, node, 1);
    std::string text(format.str());
    std::string error;
    if (!formatText(text, values, error)) {
        interpreter.runtimeError(error, node->token);
        result.setString(std::string_view());
        return;
    }
    result.setString(text);
}

void builtinPrintf(Interpreter& interpreter, const BuiltinCallNode* node) {
    if (node->args.empty()) {
        interpreter.runtimeError("printf() arguments number error\r\n", node->token);
        return;
    }
    Value format;
    interpreter.evaluate(node->args[0], format);
    if (!format.is(ValueType::String)) {
        interpreter.runtimeError("printf() argument type error\r\n", node->token);
        return;
    }
    std::string text(format.str());
    if (node->args.size() > 1) {
        std::vector<Value> values = evaluateArguments(interpreter, node, 1);
        std::string error;
        if (!formatText(text, values, error)) {
            interpreter.runtimeError(error, node->token);
            return;
        }
    }
    // Written as a C string: output stops at a zero byte.
    size_t end = text.find('\0');
    if (end != std::string::npos) text.resize(end);
    interpreter.output().write(text);
}

} // namespace

void lengthOf(Interpreter& interpreter, const Value& argument, const Token& token, Value& result) {
    switch (argument.type()) {
    case ValueType::Array:
        result.setInt(argument.array() ? static_cast<int32_t>(argument.array()->items.size()) : 0);
        return;
    case ValueType::Dict:
        result.setInt(argument.dict() ? static_cast<int32_t>(argument.dict()->entries.size()) : 0);
        return;
    case ValueType::String: result.setInt(static_cast<int32_t>(argument.str().size())); return;
    default: interpreter.runtimeError("object has no _len()\r\n", token); return;
    }
}

void callBuiltin(Interpreter& interpreter, const BuiltinCallNode* node, Value& result) {
    switch (node->builtin) {
    case BuiltinId::Print: builtinPrint(interpreter, node); return;
    case BuiltinId::Len: builtinLen(interpreter, node, result); return;
    case BuiltinId::Str: builtinStr(interpreter, node, result); return;
    case BuiltinId::Int: builtinInt(interpreter, node, result); return;
    case BuiltinId::Float: builtinFloat(interpreter, node, result); return;
    case BuiltinId::Type: builtinType(interpreter, node, result); return;
    case BuiltinId::Sprintf: builtinSprintf(interpreter, node, result); return;
    case BuiltinId::Printf: builtinPrintf(interpreter, node); return;
    case BuiltinId::GetArgv: builtinGetArgv(interpreter, node, result); return;
    case BuiltinId::Input: builtinInput(node, result); return;
    case BuiltinId::Copy: builtinCopy(interpreter, node, result); return;
    case BuiltinId::Fun: builtinFun(interpreter, node, result); return;
    case BuiltinId::LoadLib: builtinLoadLib(interpreter, node, result); return;
    case BuiltinId::FreeLib: builtinFreeLib(interpreter, node); return;
    case BuiltinId::CallLib: builtinCallLib(interpreter, node, result); return;
    case BuiltinId::CreateThread: builtinCreateThread(interpreter, node, result); return;
    case BuiltinId::CreateLock: builtinCreateLock(interpreter, result); return;
    case BuiltinId::Lock: builtinLock(interpreter, node); return;
    case BuiltinId::Unlock: builtinUnlock(interpreter, node); return;
    // __G__ and __ARGV__ called as functions yield UNDEFINED.
    case BuiltinId::GlobalsName:
    case BuiltinId::ArgvName: return;
    }
}

} // namespace vorn
