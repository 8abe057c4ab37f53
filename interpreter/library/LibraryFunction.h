// One function of the _fun library: its name, how many arguments it takes
// after the name, and the code that runs it. Modules list their functions in
// tables of these; the dispatcher finds them by name.
#pragma once

#include "values/Value.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace vorn {

class Interpreter;

// `arguments` are the values after the name; `result` holds NULL on entry and
// stays NULL unless the function produces something.
using LibraryCode = void (*)(Interpreter& interpreter, std::span<Value> arguments, Value& result);

constexpr size_t kAnyArity = static_cast<size_t>(-1);

struct LibraryFunction {
    std::string_view name;
    size_t minArity;
    size_t maxArity; // kAnyArity: no upper bound
    LibraryCode code;

    bool accepts(size_t arity) const { return arity >= minArity && (maxArity == kAnyArity || arity <= maxArity); }
};

} // namespace vorn
