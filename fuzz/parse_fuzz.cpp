// Lexes and parses arbitrary bytes (zero bytes included) as a whole program.
//
// Nothing may reach the real standard output: the parser's error lines go to
// an error stream on /dev/null, and standard output itself (the lexer's
// "Invalid character" message, error lines of included files) is sent to
// /dev/null at start-up. Includes read files: run the fuzzer from an empty
// temporary directory, e.g.
//   mkdir -p /tmp/vorn-fuzz/corpus && cd /tmp/vorn-fuzz &&
//   <build>/fuzz/parse_fuzz -dict=<source>/fuzz/vorn.dict corpus <source>/tests/scripts/syntax
#include "FuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vorn::fuzz::silenceOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorn;
    ProgramContext context;
    Parser parser(fuzz::lexerFor(data, size), context);
    fuzz::parseInput(parser);
    return 0;
}
