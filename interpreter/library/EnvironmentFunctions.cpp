// The process's surroundings: system, os_platform, curdir, getenv, and raw
// bytes on standard input and output (getstdin, putstdin).
#include "eval/Interpreter.h"
#include "host/MainScript.h"
#include "library/LibraryArguments.h"
#include "library/LibraryModules.h"
#include "platform/BinaryStreams.h"
#include "platform/Environment.h"
#include "platform/OutputStream.h"
#include "platform/PathRules.h"
#include "platform/StandardInput.h"

namespace vorn {
namespace {

void systemCommand(Interpreter& interpreter, std::span<Value> args, Value&) {
    // Print output first (it may go to a generated run's file), then the command.
    interpreter.output().flush();
    runShellCommand(textString(args[0]));
}

void osPlatform(Interpreter&, std::span<Value>, Value& result) {
    result.setString(kPlatformName);
}

void mainFolder(Interpreter&, std::span<Value>, Value& result) {
    result.setString(mainScriptFolder());
}

void environmentVariable(Interpreter&, std::span<Value> args, Value& result) {
    std::string value;
    if (readEnvironmentVariable(textString(args[0]), value)) result.setString(value);
}

void standardInputBytes(Interpreter&, std::span<Value> args, Value& result) {
    if (!args[0].is(ValueType::Int) || args[0].intValue() <= 0) return;
    setStandardInputBinary();
    std::string bytes;
    readStandardInputBytes(static_cast<size_t>(args[0].intValue()), bytes);
    result.setString(bytes);
}

void standardOutputBytes(Interpreter&, std::span<Value> args, Value&) {
    // Through the same buffer as print output, so the two stay in order.
    std::string_view text = textOf(args[0]);
    if (text.empty()) return;
    setStandardOutputBinary();
    standardOutput().write(text);
}

constexpr LibraryFunction kEnvironmentFunctions[] = {
    {"system", 1, 1, systemCommand},        {"os_platform", 0, 0, osPlatform},
    {"curdir", 0, 0, mainFolder},           {"getenv", 1, 1, environmentVariable},
    {"getstdin", 1, 1, standardInputBytes}, {"putstdin", 1, 1, standardOutputBytes},
};

} // namespace

std::span<const LibraryFunction> environmentFunctions() {
    return kEnvironmentFunctions;
}

} // namespace vorn
