#include "library/LibraryDispatch.h"

#include "library/LibraryModules.h"

#include <initializer_list>
#include <string>
#include <unordered_map>

namespace vorn {
namespace {

// Every module's table, merged into one map by name. No two modules list the
// same name, and no exact name starts with a group prefix, so one lookup
// gives the same answer as testing exact names first and the groups after.
class FunctionIndex {
public:
    FunctionIndex() {
        std::initializer_list<std::span<const LibraryFunction>> tables = {
            fileFunctions(),  socketFunctions(), textFunctions(),  timeFunctions(), environmentFunctions(),
            pageFunctions(),  mathFunctions(),   regexFunctions(), setFunctions(),
        };
        for (std::span<const LibraryFunction> table : tables)
            for (const LibraryFunction& function : table) byName_.emplace(function.name, &function);
    }
    const LibraryFunction* find(std::string_view name) const {
        auto found = byName_.find(name);
        return found == byName_.end() ? nullptr : found->second;
    }

private:
    std::unordered_map<std::string_view, const LibraryFunction*> byName_;
};

} // namespace

const LibraryFunction* findLibraryFunction(std::string_view name) {
    static const FunctionIndex index; // built once, then read-only (thread-safe start)
    return index.find(name);
}

void callLibrary(Interpreter& interpreter, std::span<Value> arguments, Value& result) {
    if (arguments.empty() || !arguments[0].is(ValueType::String)) return;
    const LibraryFunction* function = findLibraryFunction(arguments[0].str());
    std::span<Value> rest = arguments.subspan(1);
    if (function && function->accepts(rest.size())) function->code(interpreter, rest, result);
}

} // namespace vorn
