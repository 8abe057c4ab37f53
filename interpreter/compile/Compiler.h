// Turns function bodies into their compiled form (CompiledBody.h).
#pragma once

#include "compile/CompiledBody.h"
#include "parser/SyntaxNode.h"

#include <memory>

namespace vorn {

// The compiled body of a function or class, built on its first use (under a
// lock) and kept with its definition.
const CompiledBody& compiledBodyOf(const FunctionDefNode* definition);

// The compiled body of main's block; `firstSlot` names the slot before the
// locals (the program frame's globals dictionary).
std::unique_ptr<CompiledBody> compileMainBody(const MainDefNode* program, NameId firstSlot);

} // namespace vorn
