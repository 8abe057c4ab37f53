/*
 * Builds one error line by appending the message, token text, file name, line and column, each cut
 * at its first zero byte, then trims the line so it fits a buffer of the given size including its
 * terminating zero.
 */
#include "parser/ErrorLine.h"

namespace vorn {
namespace {

std::string_view untilZero(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

} // namespace

std::string formatErrorLine(std::string_view message, const Token& token, size_t bufferSize) {
    static constexpr std::string_view kLineEnd = "\r\n";
    std::string line;
    line.reserve(96 + message.size() + token.text.size());
    line += untilZero(message);
    line += ": ";
    line += untilZero(token.text);
    line += " (file: ";
    // A token with no file pointer prints an empty file name.
    line += untilZero(token.file ? *token.file : std::string_view());
    line += " line: ";
    line += std::to_string(token.line);
    line += ", column: ";
    line += std::to_string(token.column);
    line += ")";
    line += kLineEnd;
    // A zero-byte buffer has no room even for the terminating zero, so the result is empty.
    if (bufferSize == 0) return {};
    size_t limit = bufferSize - 1;
    if (line.size() > limit) {
        // With bufferSize 2 the limit is 1, too short for "\r\n", so only the first byte is
        // returned; with bufferSize 10 the line is cut to 7 bytes and "\r\n" brings it back to 9.
        if (limit < kLineEnd.size()) return line.substr(0, limit);
        line.resize(limit - kLineEnd.size());
        line += kLineEnd;
    }
    return line;
}

} // namespace vorn
