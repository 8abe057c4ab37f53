/*
 * Thin wrappers over getenv, system and _Exit for the script's environment operations.
 */
#include "platform/Environment.h"

#include "platform/OutputStream.h"
#include "platform/ScriptTurn.h"

#include <cstdlib>

namespace vorn {

bool readEnvironmentVariable(const std::string& name, std::string& value) {
    const char* found = std::getenv(name.c_str());
    if (!found) return false;
    value = found;
    return true;
}

void runShellCommand(const std::string& command) {
    standardOutput().flush();
    // The turn is given up while the shell runs, so other script threads go on; it is taken back
    // when system returns.
    TurnPause pause;
    [[maybe_unused]] int status = std::system(command.c_str()); // the status is not reported
}

void endProcessNow(int code) {
    std::_Exit(code);
}

} // namespace vorn
