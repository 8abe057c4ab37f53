// The process's environment: variables and the system shell.
#pragma once

#include <string>

namespace vorn {

// The value of the environment variable `name`; false when it is not set.
bool readEnvironmentVariable(const std::string& name, std::string& value);

// Runs `command` with the system shell and waits for it. Pending standard
// output is written first, so the command's output follows it.
void runShellCommand(const std::string& command);

} // namespace vorn
