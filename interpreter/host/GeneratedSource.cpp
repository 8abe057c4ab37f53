#include "host/GeneratedSource.h"

#include "eval/Interpreter.h"
#include "host/ParsedProgram.h"
#include "host/ProgramCache.h"
#include "parser/ErrorLine.h"
#include "parser/ProgramContext.h"
#include "platform/OutputStream.h"
#include "platform/PathRules.h"
#include "platform/Stack.h"
#include "values/Storage.h"

#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

namespace vorn {
namespace {

constexpr size_t kRuntimeErrorBuffer = 512;
// Generated runs nested in one another on one thread (a page that renders a
// page ...); real pages nest a few levels at most.
constexpr int kMaxNestedRuns = 64;
thread_local int tNestedRuns = 0;

// A program that runs programs nests a whole interpreter per level on the
// native stack. Too deep a nesting, or a run started near the end of the
// stack, is refused with the error a too deep recursion of calls gives,
// reported like any run's error.
Value refuseTooDeep(OutputStream* output, const std::string& fileName) {
    Token position;
    position.file = std::make_shared<const std::string>(fileName);
    std::string line = formatErrorLine("call stack overflow: recursion too deep\r\n", position, kRuntimeErrorBuffer);
    (output ? *output : standardOutput()).writeErrorLine(line);
    return Value(line);
}

// True when a function or class value of `definitions` can be reached from
// one of `roots` (through arrays, dictionaries and objects).
bool reachesDefinition(std::initializer_list<const Value*> roots,
                       const std::unordered_set<const void*>& definitions) {
    std::vector<const Value*> pending(roots);
    std::unordered_set<const void*> seen;
    while (!pending.empty()) {
        const Value* value = pending.back();
        pending.pop_back();
        if (value->is(ValueType::Handle)) {
            if (value->handleKind() == HandleKind::Function && definitions.count(value->handle())) return true;
        } else if (const ArrayStorage* array = value->array()) {
            if (!seen.insert(array).second) continue;
            for (const Value& item : array->items) pending.push_back(&item);
        } else if (const DictStorage* dict = value->dict()) {
            if (!seen.insert(dict).second) continue;
            for (const auto& [key, item] : dict->entries) {
                pending.push_back(&key);
                pending.push_back(&item);
            }
        }
    }
    return false;
}

// Programs whose functions are still reachable by the caller after their run
// (a method of an object left in a shared dictionary, a function returned by
// main): their syntax trees must outlive the run, so they are kept until the
// process ends.
void keepProgram(const std::shared_ptr<ParsedProgram>& program) {
    if (program->kept.exchange(true)) return;
    static std::mutex guard;
    static auto* kept = new std::vector<std::shared_ptr<ParsedProgram>>; // never destroyed
    std::lock_guard lock(guard);
    kept->push_back(program);
}

// Keeps the program alive when it started threads or when anything the
// caller can still see refers to one of its functions or classes; otherwise
// it goes with its last holder.
void releaseProgram(const std::shared_ptr<ParsedProgram>& program, const Value& result,
                    const std::vector<Value>& arguments, const Value& globals) {
    if (program->kept.load()) return;
    const ProgramContext& context = program->context;
    if (context.threadsStarted.load() > 0) {
        keepProgram(program); // its threads may still run
        return;
    }
    if (context.functionTable.empty()) return;
    std::unordered_set<const void*> definitions;
    for (const auto& [name, definition] : context.functionTable) definitions.insert(definition);
    bool reachable = reachesDefinition({&result, &globals}, definitions);
    for (size_t i = 0; i < arguments.size() && !reachable; ++i)
        reachable = reachesDefinition({&arguments[i]}, definitions);
    if (reachable) keepProgram(program);
}

// Programs parsed once and run again while their text stays the same. The
// program texts of pages hold their code alone (the literal text travels in
// the chunk array), so a few dozen kilobytes hold the pages of a site.
ProgramCache& reusablePrograms() {
    static auto* cache = new ProgramCache(64, 1 << 20); // never destroyed: threads may render at exit
    return *cache;
}

// A program may serve another run only while its runs leave nothing in its
// context: no script thread started over it, no lock made in it.
bool leftNothingBehind(ParsedProgram& program) {
    return program.context.threadsStarted.load() == 0 && program.context.locks.empty();
}

struct SourceRun {
    std::unique_ptr<OutputStream> output;
    std::string directory;
    std::string fileName;
};

SourceRun prepareRun(std::string_view outputPath, std::string_view sourceName) {
    SourceRun run;
    if (!outputPath.empty()) run.output = OutputStream::openFile(std::string(outputPath));
    run.directory = directoryOf(sourceName);
    run.fileName = fileNameOf(sourceName);
    return run;
}

bool tooDeep() {
    return tNestedRuns >= kMaxNestedRuns || stackBelow(nativeStackLimit());
}

// Runs `program` (parsed without error) once in an interpreter of its own.
Value runProgram(ParsedProgram& program, OutputStream* output, const std::vector<Value>& arguments,
                 const Value& globals) {
    Interpreter interpreter(program.parser);
    interpreter.setOutput(output);
    if (globals.is(ValueType::Dict)) {
        interpreter.setGlobals(globals);
        interpreter.setArgsName(std::string(kTempArgvName));
    }
    interpreter.setArgs(arguments);
    return interpreter.runParsed(program.main);
}

// Parses the text of `run` and runs it once: the error line of a syntax
// error, or what the run yields.
Value parseAndRun(std::shared_ptr<ParsedProgram>& program, SourceRun& run, std::string_view sourceText,
                  const std::vector<Value>& arguments, const Value& globals) {
    program = std::make_shared<ParsedProgram>(sourceText, std::move(run.fileName), std::move(run.directory),
                                              run.output.get());
    if (!program->syntaxError().empty()) return Value(program->syntaxError());
    return runProgram(*program, run.output.get(), arguments, globals);
}

} // namespace

Value runGeneratedSource(std::string_view outputPath, const std::vector<Value>& arguments, const Value& globals,
                         std::string_view sourceName, std::string_view sourceText) {
    SourceRun run = prepareRun(outputPath, sourceName);
    if (tooDeep()) return refuseTooDeep(run.output.get(), run.fileName);
    std::shared_ptr<ParsedProgram> program;
    ++tNestedRuns;
    Value result = parseAndRun(program, run, sourceText, arguments, globals);
    --tNestedRuns;
    run.output.reset();
    releaseProgram(program, result, arguments, globals);
    return result;
}

Value runReusableSource(std::string_view outputPath, const std::vector<Value>& arguments, std::string_view sourceName,
                        std::string_view sourceText) {
    SourceRun run = prepareRun(outputPath, sourceName);
    if (tooDeep()) return refuseTooDeep(run.output.get(), run.fileName);
    const Value globals; // none shared: the program has globals of its own
    std::shared_ptr<ParsedProgram> program = reusablePrograms().find(sourceName, sourceText);
    bool parsed = !program;
    ++tNestedRuns;
    Value result = parsed ? parseAndRun(program, run, sourceText, arguments, globals)
                          : runProgram(*program, run.output.get(), arguments, globals);
    --tNestedRuns;
    run.output.reset();
    if (!leftNothingBehind(*program))
        reusablePrograms().remove(sourceName, sourceText, program.get());
    else if (parsed && program->syntaxError().empty() && !program->includesFiles())
        reusablePrograms().add(sourceName, sourceText, program);
    releaseProgram(program, result, arguments, globals);
    return result;
}

} // namespace vorn
