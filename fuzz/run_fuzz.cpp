// Parses arbitrary bytes as a whole program and, when it has no syntax error,
// runs it as the interpreter would, within a budget of statements and loop
// passes (so an endless loop ends), on a thread with a stack of its own.
//
// Nothing reaches the system: output goes to /dev/null as in parse_fuzz; the
// library modules that touch files, sockets, the clock's sleep, the
// environment, commands and server pages are linked as empty tables
// (SystemStubs.cpp), so their functions do nothing; and a program that names
// a built-in that reads standard input, loads native code or starts a thread
// is not run. Run it from an empty temporary directory (includes read files),
// e.g. with the evaluator's tests as the first corpus:
//   mkdir -p /tmp/vorn-fuzz/corpus && cd /tmp/vorn-fuzz &&
//   <build>/fuzz/run_fuzz -dict=<source>/fuzz/vorn.dict corpus <source>/tests/scripts/eval
#include "FuzzInput.h"
#include "eval/Interpreter.h"
#include "platform/Stack.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace {

// Statements and loop passes one input may run.
constexpr uint64_t kStepBudget = 20000;
// The stack of the thread that runs an input.
constexpr size_t kRunStackBytes = size_t(64) << 20;

// Built-ins that reach the system by themselves. Built-in names are reserved
// words, so a program can only call one by spelling it; the test is on the
// bytes, ignoring case, which refuses a few programs more than needed.
constexpr std::array kRefusedNames = {
    std::string_view("_input"),   std::string_view("_loadlib"),      std::string_view("_freelib"),
    std::string_view("_calllib"), std::string_view("_createthread"),
};

bool namesRefusedBuiltin(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(kRefusedNames.begin(), kRefusedNames.end(),
                       [&](std::string_view name) { return text.find(name) != std::string::npos; });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vorn::fuzz::silenceOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorn;
    if (namesRefusedBuiltin(data, size)) return 0;
    runWithLargeStack(kRunStackBytes, [&] {
        ProgramContext context;
        Parser parser(fuzz::lexerFor(data, size), context);
        const MainDefNode* program = fuzz::parseInput(parser);
        if (!parser.lastSyntaxError().empty()) return; // such a program never runs
        Interpreter interpreter(parser);
        interpreter.setOutput(fuzz::errorSink());
        interpreter.setStepBudget(kStepBudget);
        interpreter.runParsed(program);
    });
    return 0;
}
