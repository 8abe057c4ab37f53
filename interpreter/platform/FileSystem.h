// Reading files for the interpreter: scripts, included files and page files.
#pragma once

#include <string>

namespace vorn {

// The whole content of the regular file at `path`, byte for byte; empty when
// the file cannot be opened or read, or is not a regular file (a directory, a
// device or a pipe never yields text).
std::string readWholeFile(const std::string& path);

} // namespace vorn
