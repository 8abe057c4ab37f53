// The function tables of the library modules, gathered by the dispatcher.
#pragma once

#include "library/LibraryFunction.h"

#include <span>

namespace vorn {

// Each module lists its functions here; the dispatcher collects every table.
// (Modules add one line each: e.g. std::span<const LibraryFunction> fileFunctions();)
std::span<const LibraryFunction> pageFunctions();   // run, run_tag, runfile_tag
std::span<const LibraryFunction> socketFunctions(); // sock_*

} // namespace vorn
