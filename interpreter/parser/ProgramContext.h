// Everything one program run shares: the function and class table, the names
// of global variables (and of files already included), and the pool that owns
// every syntax node, the locks its threads created. It is created before
// parsing and destroyed after the last interpreter that runs the program;
// script threads share their creator's, so a program that started threads is
// never destroyed while they may still run.
#pragma once

#include "parser/NodePool.h"
#include "parser/SyntaxNode.h"
#include "values/ScriptLocks.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace vorn {

struct ProgramContext {
    // function or class name, "Class.method", or "file|name" for statics
    std::unordered_map<std::string, FunctionDefNode*> functionTable;
    // top-level variable names and the keys "#include <path>"
    std::unordered_set<std::string> globalNameSet;
    NodePool nodePool;
    LockRegistry locks;
    // Script threads started over this program, by any of its interpreters.
    std::atomic<uint32_t> threadsStarted{0};
    // The member-cache sites numbered so far in this program's compiled
    // bodies (compile/MemberCache.h).
    std::atomic<uint32_t> memberSites{0};
};

} // namespace vorn
