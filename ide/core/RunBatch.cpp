/*
 * Quotes each path for a batch command line and joins the interpreter and the script into the text
 * of run.bat.
 */
#include "RunBatch.h"

namespace vorn::ide {

std::optional<std::string> batchQuote(std::string_view path) {
    // The explicit length of 4 keeps the NUL in the set, since a plain literal would end before
    // it.
    if (path.find_first_of(std::string_view("\"\r\n\0", 4)) != std::string_view::npos)
        return std::nullopt;
    std::string quoted = "\"";
    for (char c : path) {
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    return quoted + "\"";
}

std::optional<std::string> runBatchText(std::string_view interpreter, std::string_view scriptPath) {
    auto program = batchQuote(interpreter);
    auto script = batchQuote(scriptPath);
    if (!program || !script)
        return std::nullopt;
    return "@echo off\r\n " + *program + " " + *script + "\r\n PAUSE\r\n EXIT";
}

} // namespace vorn::ide
