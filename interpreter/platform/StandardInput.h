// Reading standard input. Pending output is flushed first, so a prompt is
// always visible before the program waits.
#pragma once

#include <cstddef>
#include <string>

namespace vorn {

// Reads one line as fgets does into a buffer of `bufferSize` bytes: at most
// bufferSize - 1 bytes, including the line feed when it fits. False at end
// of input (nothing read).
bool readStandardInputLine(std::string& line, size_t bufferSize);

// Reads up to `count` bytes, the raw bytes as they come, stopping early only
// at the end of input. Shares the buffer of line reads, so both keep order.
void readStandardInputBytes(size_t count, std::string& bytes);

// Waits for one character (or the end of input).
void waitForCharacter();

} // namespace vorn
