// Turns function bodies into their compiled form (CompiledBody.h).
#pragma once

#include "compile/CompiledBody.h"
#include "parser/SyntaxNode.h"

#include <atomic>

namespace vorn {

// The compiled body of a function or class, built on its first use (under a
// lock) and kept with its definition.
const CompiledBody& compiledBodyOf(const FunctionDefNode* definition);

// The compiled body of main's block, built on its first use (under the same
// lock) and kept with the node; `firstSlot` names the slot before the locals
// (the program frame's globals dictionary), and `memberSites` counts the
// member-cache sites of the program.
const CompiledBody& compiledMainOf(const MainDefNode* program, NameId firstSlot, std::atomic<uint32_t>& memberSites);

} // namespace vorn
