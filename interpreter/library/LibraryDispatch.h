// The library of functions that scripts reach through _fun: the first
// argument names the function, the rest are its arguments. A name found
// nowhere, a wrong arity or wrong kinds leave the result NULL; nothing is
// ever printed.
#pragma once

#include "values/Value.h"

#include <span>

namespace vorn {

class Interpreter;

void callLibrary(Interpreter& interpreter, std::span<Value> arguments, Value& result);

} // namespace vorn
