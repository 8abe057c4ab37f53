// The library of functions that scripts reach through _fun: the first
// argument names the function, the rest are its arguments. A name found
// nowhere, a wrong arity or wrong kinds leave the result NULL; nothing is
// ever printed.
#pragma once

#include "library/LibraryFunction.h"
#include "values/Value.h"

#include <span>
#include <string_view>

namespace vorn {

class Interpreter;

// The library function called `name`, or null. Names are matched exactly;
// a name under one of the group prefixes ("math_", "regex_", "set_") that its
// group does not list is simply not found. Arity is checked by the caller.
const LibraryFunction* findLibraryFunction(std::string_view name);

// Runs `_fun` on its evaluated arguments (element 0 is the name).
void callLibrary(Interpreter& interpreter, std::span<Value> arguments, Value& result);

} // namespace vorn
