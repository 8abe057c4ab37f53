// What the process knows about its main script, for every interpreter in it
// (script threads and generated runs included).
#pragma once

#include <string>

namespace vorn {

// The main script's folder: its path up to and including the last "/", or
// empty when the path has none. Set once, before the script runs.
void setMainScriptFolder(std::string folder);
const std::string& mainScriptFolder();

} // namespace vorn
