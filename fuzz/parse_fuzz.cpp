// Lexes and parses arbitrary bytes (zero bytes included) as a whole program.
//
// Nothing may reach the real standard output: the parser's error lines go to
// an error stream on /dev/null, and standard output itself (the lexer's
// "Invalid character" message, error lines of included files) is sent to
// /dev/null at start-up. Includes read files: run the fuzzer from an empty
// temporary directory, e.g.
//   mkdir -p /tmp/vorn-fuzz/corpus && cd /tmp/vorn-fuzz &&
//   <build>/fuzz/parse_fuzz -dict=<source>/fuzz/vorn.dict corpus <source>/tests/scripts/syntax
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
    // Every program yields a main definition with a body, errors or not.
    if (!program || !program->body || !program->body->child) std::abort();
    return 0;
}
