// Loading native libraries at run time.
#pragma once

#include <string>

namespace vorn {

// Loads the library `name`; null when it cannot be loaded. A name without "/"
// is looked for in the interpreter's own folder, then in the current folder,
// then on the system's search path. A name ending in ".dll" that is not found
// is tried again with ".so" in its place, so that scripts written for Windows
// run unchanged.
void* openSharedLibrary(const std::string& name);

// The address of the export `name`, or null.
void* findSharedLibrarySymbol(void* library, const char* name);

void closeSharedLibrary(void* library);

} // namespace vorn
