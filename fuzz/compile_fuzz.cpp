// Parses arbitrary bytes (zero bytes included) as a whole program, as
// parse_fuzz does, and compiles what a run would compile: main's body and,
// for a program without syntax errors, the body of every function, class and
// method it defines. Nothing runs.
//
// Output is kept away as in parse_fuzz; run it from an empty temporary
// directory, e.g. with the evaluator's tests as the first corpus:
//   mkdir -p /tmp/vorn-fuzz/corpus && cd /tmp/vorn-fuzz &&
//   <build>/fuzz/compile_fuzz -dict=<source>/fuzz/vorn.dict corpus <source>/tests/scripts/eval
#include "compile/Compiler.h"
#include "lexer/Lexer.h"
#include "parser/Parser.h"
#include "platform/OutputStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

vorn::OutputStream* errorSink = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    errorSink = vorn::OutputStream::openFile("/dev/null").release();
    if (!errorSink) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorn;
    ProgramContext context;
    Parser parser(Lexer(std::string(reinterpret_cast<const char*>(data), size), "fuzz.vn"), context);
    parser.setErrorStream(errorSink);
    parser.setIncludeDirectory("inc/");
    MainDefNode* program = parser.parseProgram();
    if (!program || !program->body || !program->body->child) std::abort();
    if (!parser.lastSyntaxError().empty()) return 0; // such a program never runs
    compileMainBody(program, internName("__G__"));
    for (const auto& entry : context.functionTable) compiledBodyOf(entry.second);
    return 0;
}
