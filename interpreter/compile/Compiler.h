// Turns function bodies into their compiled form (CompiledBody.h).
#pragma once

#include "compile/CompiledBody.h"
#include "parser/ProgramContext.h"

#include <memory>

namespace vorn {

// The compiled body of a function or class, built on its first use (under the
// program's lock) and kept with the program.
const CompiledBody& compiledBodyOf(const FunctionDefNode* definition, ProgramContext& context);

// The compiled body of main's block; `firstSlot` names the slot before the
// locals (the program frame's globals dictionary).
std::unique_ptr<CompiledBody> compileMainBody(const MainDefNode* program, NameId firstSlot);

} // namespace vorn
