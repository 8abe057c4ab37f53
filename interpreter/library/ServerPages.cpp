// Server pages and source runs: `run` runs a source text as a program of its
// own; `run_tag` and `runfile_tag` turn a template, literal text with code
// between "<?vorn" and "?>", into such a program and yield the page it writes.
//
// The program made from a template declares a response object that collects
// the page, and a main that writes each literal chunk (taken from the chunk
// array stored in the first page argument under "html") with the code pieces
// in between. Each line feed of a chunk becomes one line end in the program,
// and code keeps its own, so every code line keeps its template line number in
// error lines.
#include "host/GeneratedSource.h"
#include "library/LibraryModules.h"
#include "platform/FileSystem.h"
#include "values/Storage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr std::string_view kResponseClass =
    "class CResponse() { self.content = \"\";\tfunc write(str) { self.content = self.content + str; }\t} "
    "response = CResponse(); ";
constexpr std::string_view kMainStart = " main() { args=_getargv()[0]; arrayHtml=args[\"html\"]; ";
constexpr std::string_view kMainEnd = "return response.content;}";
constexpr std::string_view kTagOpen = "<?vorn";
constexpr std::string_view kTagClose = "?>";

// The name of a text that has no file: "temp" and two numbers drawn from the
// text (FNV-1a), so that the same text always has the same name and its
// program, parsed once, serves every later run unchanged.
std::string temporaryName(std::string_view source) {
    uint64_t hash = 14695981039346656037ull;
    for (char c : source) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return "temp" + std::to_string(static_cast<uint32_t>(hash >> 33)) +
           std::to_string(static_cast<uint32_t>(hash & 0x7fffffff));
}

void appendChunkWrite(std::string& program, size_t index) {
    program += "response.write(arrayHtml[";
    program += std::to_string(index);
    program += "]);";
}

// Cuts `page` into literal chunks (appended to `chunks`) and code pieces and
// returns the program that writes the page. A tag left open runs to the end
// of the template: the rest is code.
std::string pageProgram(std::string_view page, std::vector<Value>& chunks) {
    std::string program;
    program.reserve(kResponseClass.size() + kMainStart.size() + page.size() + kMainEnd.size() + 64);
    program += kResponseClass;
    program += kMainStart;
    size_t position = 0;
    for (size_t open = page.find(kTagOpen); open != std::string_view::npos; open = page.find(kTagOpen, position)) {
        std::string_view chunk = page.substr(position, open - position);
        chunks.emplace_back(chunk);
        for (char c : chunk)
            if (c == '\n') program += "\r\n";
        appendChunkWrite(program, chunks.size() - 1);
        size_t codeStart = open + kTagOpen.size();
        size_t close = page.find(kTagClose, codeStart);
        if (close == std::string_view::npos) close = page.size();
        program += page.substr(codeStart, close - codeStart);
        position = std::min(close + kTagClose.size(), page.size());
    }
    chunks.emplace_back(page.substr(position));
    appendChunkWrite(program, chunks.size() - 1);
    program += kMainEnd;
    return program;
}

// The run's arguments: copies of the values after the output path.
std::vector<Value> runArguments(std::span<Value> arguments) {
    return std::vector<Value>(arguments.begin() + 2, arguments.end());
}

// run_tag and runfile_tag once the template is known; a template without a
// file (no path) is named after its program.
void runPage(std::string_view page, std::string_view path, std::span<Value> arguments, Value& result) {
    if (page.empty() || arguments.size() < 3 || !arguments[2].is(ValueType::Dict)) return;
    std::vector<Value> chunks;
    std::string program = pageProgram(page, chunks);
    Value chunkArray = Value::makeArray(0);
    chunkArray.array()->items = std::move(chunks);
    arguments[2].dict()->entryFor(Value("html")) = std::move(chunkArray);

    std::string pageName = path.empty() ? temporaryName(program) : std::string(path);
    result = runReusableSource(arguments[1].str(), runArguments(arguments), pageName, program);
    result.setSignal(ControlSignal::None);
}

// run(source, output, arguments...)
void libRun(Interpreter&, std::span<Value> arguments, Value& result) {
    std::string_view source = arguments[0].str();
    Value value = runReusableSource(arguments[1].str(), runArguments(arguments), temporaryName(source), source);
    if (value.isUndefined()) return;
    result = std::move(value);
    result.setSignal(ControlSignal::None);
}

// run_tag(template, output, page arguments...)
void libRunTag(Interpreter&, std::span<Value> arguments, Value& result) {
    runPage(arguments[0].str(), "", arguments, result);
}

// runfile_tag(path, output, page arguments...)
void libRunFileTag(Interpreter&, std::span<Value> arguments, Value& result) {
    std::string path(arguments[0].str());
    std::string page = path.empty() ? std::string() : readWholeFile(path);
    runPage(page, path, arguments, result);
}

constexpr std::array kPageFunctions = {
    LibraryFunction{"run", 2, kAnyArity, libRun},
    LibraryFunction{"run_tag", 2, kAnyArity, libRunTag},
    LibraryFunction{"runfile_tag", 2, kAnyArity, libRunFileTag},
};

} // namespace

std::span<const LibraryFunction> pageFunctions() { return kPageFunctions; }

} // namespace vorn
