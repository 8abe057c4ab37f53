// The function tables of the library modules, gathered by the dispatcher.
#pragma once

#include "library/LibraryFunction.h"

#include <span>

namespace vorn {

// Each module lists its functions here; the dispatcher collects every table.
std::span<const LibraryFunction> fileFunctions();
std::span<const LibraryFunction> socketFunctions(); // sock_*
std::span<const LibraryFunction> textFunctions();
std::span<const LibraryFunction> timeFunctions();
std::span<const LibraryFunction> environmentFunctions();
std::span<const LibraryFunction> pageFunctions(); // run, run_tag, runfile_tag
std::span<const LibraryFunction> mathFunctions();
std::span<const LibraryFunction> regexFunctions();
std::span<const LibraryFunction> setFunctions();

} // namespace vorn
