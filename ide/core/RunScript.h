// The shell script "run.sh" through which the editor runs a script: it
// changes to the temporary folder, starts the interpreter with the script's
// path, and waits for a key so that the output stays readable. The script lies
// in a folder only this user can write to, so no one else can swap it between
// writing and running; paths are quoted so that any bytes reach the
// interpreter unchanged as exactly one argument.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::ide {

// text in single quotes for the shell; every "'" becomes '\'' .
std::string shellQuote(std::string_view text);

std::string runScriptText(const std::string& workingFolder, const std::string& interpreter,
                          const std::string& scriptPath);

// The private folder for run.sh: $XDG_RUNTIME_DIR when it is a folder that
// belongs to this user and no one else may write to, else a folder made once
// per process with mkdtemp under tempFolder. Empty when neither exists.
std::string privateRunFolder(const std::string& runtimeDir, const std::string& tempFolder);

// Writes text as folder + "/run.sh" (replacing an earlier file, never
// following a link); the script's path, or nothing on failure.
std::optional<std::string> writeRunScript(const std::string& folder, const std::string& text);

// The terminal command that runs the script: $TERMINAL, else
// x-terminal-emulator, else xterm, the first that isExecutable finds, each
// given "-e /bin/bash <script>". Empty when there is none.
std::vector<std::string> terminalCommand(const std::string& terminalVariable, const std::string& scriptPath,
                                         const std::function<bool(const std::string&)>& isExecutable);

} // namespace vorn::ide
