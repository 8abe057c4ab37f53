// The library modules that reach the system, as run_fuzz links them: tables
// without functions, so a call of any of their names does nothing.
#include "library/LibraryModules.h"

namespace vorn {

std::span<const LibraryFunction> fileFunctions() { return {}; }
std::span<const LibraryFunction> socketFunctions() { return {}; }
std::span<const LibraryFunction> timeFunctions() { return {}; }
std::span<const LibraryFunction> environmentFunctions() { return {}; }
std::span<const LibraryFunction> pageFunctions() { return {}; }

} // namespace vorn
