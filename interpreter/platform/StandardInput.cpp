#include "platform/StandardInput.h"

#include "platform/OutputStream.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace vorn {

bool readStandardInputLine(std::string& line, size_t bufferSize) {
    standardOutput().flush();
    line.clear();
    if (bufferSize < 2) return false;
    std::vector<char> buffer(bufferSize);
    if (!std::fgets(buffer.data(), static_cast<int>(bufferSize), stdin)) return false;
    // fgets stops at a line feed; the text may hold NUL bytes, so count what
    // was read up to the line feed or the buffer's end.
    size_t length = 0;
    while (length < bufferSize - 1) {
        if (buffer[length] == '\n') {
            ++length;
            break;
        }
        if (buffer[length] == '\0') break;
        ++length;
    }
    line.assign(buffer.data(), length);
    return true;
}

void readStandardInputBytes(size_t count, std::string& bytes) {
    standardOutput().flush();
    bytes.clear();
    // Grow as bytes arrive: a huge count costs no more memory than the input.
    constexpr size_t kFirstChunk = size_t(1) << 12;
    while (bytes.size() < count) {
        size_t chunk = std::min(count - bytes.size(), std::max(kFirstChunk, bytes.size()));
        size_t before = bytes.size();
        bytes.resize(before + chunk);
        size_t got = std::fread(bytes.data() + before, 1, chunk, stdin);
        bytes.resize(before + got);
        if (got < chunk) break;
    }
}

void waitForCharacter() {
    standardOutput().flush();
    std::getchar();
}

} // namespace vorn
