#include "host/GeneratedSource.h"

#include "eval/Interpreter.h"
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
void keepProgram(std::unique_ptr<ProgramContext> context) {
    static std::mutex guard;
    static auto* kept = new std::vector<std::unique_ptr<ProgramContext>>; // never destroyed
    std::lock_guard lock(guard);
    kept->push_back(std::move(context));
}

// Keeps the program alive when it started threads or when anything the
// caller can still see refers to one of its functions or classes; otherwise
// it is freed with the context.
void releaseProgram(std::unique_ptr<ProgramContext> context, const Value& result,
                    const std::vector<Value>& arguments, const Value& globals) {
    if (context->threadsStarted.load() > 0) {
        keepProgram(std::move(context)); // its threads may still run
        return;
    }
    if (context->functionTable.empty()) return;
    std::unordered_set<const void*> definitions;
    for (const auto& [name, definition] : context->functionTable) definitions.insert(definition);
    bool reachable = reachesDefinition({&result, &globals}, definitions);
    for (size_t i = 0; i < arguments.size() && !reachable; ++i)
        reachable = reachesDefinition({&arguments[i]}, definitions);
    if (reachable) keepProgram(std::move(context));
}

} // namespace

Value runGeneratedSource(std::string_view outputPath, const std::vector<Value>& arguments, const Value& globals,
                         std::string_view sourceName, std::string_view sourceText) {
    std::unique_ptr<OutputStream> output;
    if (!outputPath.empty()) output = OutputStream::openFile(std::string(outputPath));

    std::string directory = directoryOf(sourceName);
    std::string fileName = fileNameOf(sourceName);

    if (tNestedRuns >= kMaxNestedRuns || stackBelow(nativeStackLimit()))
        return refuseTooDeep(output.get(), fileName);

    auto context = std::make_unique<ProgramContext>();
    Value result;
    {
        Lexer lexer{std::string(sourceText), std::move(fileName)};
        Parser parser(std::move(lexer), *context);
        parser.setErrorStream(output.get());
        parser.setIncludeDirectory(std::move(directory));
        Interpreter interpreter(parser);
        interpreter.setOutput(output.get());
        if (globals.is(ValueType::Dict)) {
            interpreter.setGlobals(globals);
            interpreter.setArgsName(std::string(kTempArgvName));
        }
        interpreter.setArgs(arguments);
        ++tNestedRuns;
        result = interpreter.run();
        --tNestedRuns;
    }
    output.reset();
    releaseProgram(std::move(context), result, arguments, globals);
    return result;
}

} // namespace vorn
