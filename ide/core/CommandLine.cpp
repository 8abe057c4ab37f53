/*
 * Extracts the file argument from a raw command line. It skips the program name, drops the blanks
 * after it, trims trailing blanks and then strips one quote at each end. For `"C:\Prog
 * Files\vorn.exe"  my file.vn `, this gives `my file.vn`.
 */
#include "CommandLine.h"

namespace vorn::ide {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::string fileArgument(std::string_view commandLine) {
    size_t i = 0;
    if (!commandLine.empty() && commandLine.front() == '"') {
        size_t close = commandLine.find('"', 1);
        // A program name whose opening quote is never closed takes the whole line, so the result
        // is empty.
        i = close == std::string_view::npos ? commandLine.size() : close + 1;
    } else {
        while (i < commandLine.size() && !isBlank(commandLine[i]))
            ++i;
    }
    while (i < commandLine.size() && isBlank(commandLine[i]))
        ++i;
    std::string_view rest = commandLine.substr(i);
    while (!rest.empty() && isBlank(rest.back()))
        rest.remove_suffix(1);
    if (!rest.empty() && rest.front() == '"')
        rest.remove_prefix(1);
    if (!rest.empty() && rest.back() == '"')
        rest.remove_suffix(1);
    return std::string(rest);
}

} // namespace vorn::ide
