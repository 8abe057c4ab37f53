// Where the running program lives.
#pragma once

#include <string>

namespace vorn {

// The folder of the running executable, ending with "/"; empty when unknown.
std::string executableDirectory();

} // namespace vorn
