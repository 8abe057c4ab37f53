// The batch file "run.bat" through which the editor runs a script on Windows:
// the interpreter with the script's path, each in double quotes, then PAUSE so
// that the console keeps the output until a key is pressed. A batch file
// expands "%" even inside quotes, so every "%" is doubled: the paths reach the
// interpreter unchanged as exactly one argument each.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorn::ide {

// path in double quotes with "%" doubled; nothing when it holds a double
// quote, a line break or a NUL, which no Windows path holds and no quoting
// could keep inside one argument.
std::optional<std::string> batchQuote(std::string_view path);

// "@echo off\r\n \"<interpreter>\" \"<script>\"\r\n PAUSE\r\n EXIT"; nothing
// when either path cannot be quoted.
std::optional<std::string> runBatchText(std::string_view interpreter, std::string_view scriptPath);

} // namespace vorn::ide
