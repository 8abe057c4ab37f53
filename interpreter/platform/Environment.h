// The process's environment: variables, the system shell, ending the process.
#pragma once

#include <string>

namespace vorn {

// The value of the environment variable `name`; false when it is not set.
bool readEnvironmentVariable(const std::string& name, std::string& value);

// Runs `command` with the system shell and waits for it. Pending standard
// output is written first, so the command's output follows it.
void runShellCommand(const std::string& command);

// Ends the process with `code` at once, without exit handlers or destructors:
// the way out while script threads still run over the program's state.
[[noreturn]] void endProcessNow(int code);

} // namespace vorn
