// A source text parsed into a program of its own: its context, the parser that
// read it (interpreters reach the context through it) and its main. Any number
// of interpreters, on any threads, may run one parsed program, as script
// threads run their creator's: they share its syntax tree and compiled bodies
// and nothing else.
#pragma once

#include "parser/Parser.h"
#include "parser/ProgramContext.h"

#include <atomic>
#include <string>
#include <string_view>

namespace vorn {

class OutputStream;

struct ParsedProgram {
    // Parses `text`, named `fileName` in error lines, with `includeDirectory`
    // for its includes; syntax errors go to `errors` (null: standard output).
    ParsedProgram(std::string_view text, std::string fileName, std::string includeDirectory, OutputStream* errors);
    ParsedProgram(const ParsedProgram&) = delete;
    ParsedProgram& operator=(const ParsedProgram&) = delete;

    // The last syntax error line; empty when the program may run.
    const std::string& syntaxError() const { return parser.lastSyntaxError(); }
    // Whether the program read any file besides its text (an include), which
    // may have changed since.
    bool includesFiles() const;

    ProgramContext context;
    Parser parser;
    MainDefNode* main = nullptr;
    // Set once the program is kept until the process ends.
    std::atomic<bool> kept{false};
};

} // namespace vorn
