// A readable listing of a compiled body: what the compiler chose for each
// operation (its code, plain-number form, operand kinds and modes), one
// operation a line, children indented below their parent. For developers and
// the compiler's golden tests; the script command line does not offer it.
#pragma once

#include "compile/CompiledBody.h"

#include <string>

namespace vorn {

std::string dumpBody(const CompiledBody& body);

} // namespace vorn
