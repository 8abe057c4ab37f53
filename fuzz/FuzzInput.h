// What both fuzz targets share: standard output and the parser's error lines
// sent to /dev/null, and one program parsed from the fuzzer's bytes.
#pragma once

#include "lexer/Lexer.h"
#include "parser/Parser.h"
#include "platform/OutputStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vorn::fuzz {

inline OutputStream*& errorSink() {
    static OutputStream* sink = nullptr;
    return sink;
}

// Called once from LLVMFuzzerInitialize.
inline void silenceOutput() {
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    errorSink() = OutputStream::openFile("/dev/null").release();
    if (!errorSink()) std::abort();
}

// Parses the parser's whole program; every program yields a main
// definition with a body, errors or not.
inline MainDefNode* parseInput(Parser& parser) {
    parser.setErrorStream(errorSink());
    parser.setIncludeDirectory("inc/");
    MainDefNode* program = parser.parseProgram();
    if (!program || !program->body || !program->body->child) std::abort();
    return program;
}

inline Lexer lexerFor(const uint8_t* data, size_t size) {
    return Lexer(std::string(reinterpret_cast<const char*>(data), size), "fuzz.vn");
}

} // namespace vorn::fuzz
