// Parses arbitrary bytes (zero bytes included) as a whole program, as
// parse_fuzz does, and compiles what a run would compile: main's body and,
// for a program without syntax errors, the body of every function, class and
// method it defines. Nothing runs.
//
// Output is kept away as in parse_fuzz; run it from an empty temporary
// directory, e.g. with the evaluator's tests as the first corpus:
//   mkdir -p /tmp/vorn-fuzz/corpus && cd /tmp/vorn-fuzz &&
//   <build>/fuzz/compile_fuzz -dict=<source>/fuzz/vorn.dict corpus <source>/tests/scripts/eval
#include "FuzzInput.h"
#include "compile/Compiler.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vorn::fuzz::silenceOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorn;
    ProgramContext context;
    Parser parser(fuzz::lexerFor(data, size), context);
    MainDefNode* program = fuzz::parseInput(parser);
    if (!parser.lastSyntaxError().empty()) return 0; // such a program never runs
    compileMainBody(program, internName("__G__"));
    for (const auto& entry : context.functionTable) compiledBodyOf(entry.second);
    return 0;
}
