#include "platform/StandardInput.h"

#include "platform/FileStreams.h"
#include "platform/OutputStream.h"
#include "platform/ScriptTurn.h"

#include <cstdio>
#include <vector>

namespace vorn {

bool readStandardInputLine(std::string& line, size_t bufferSize) {
    standardOutput().flush();
    line.clear();
    if (bufferSize < 2) return false;
    std::vector<char> buffer(bufferSize);
    TurnPause pause;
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
    TurnPause pause;
    readBytes(stdin, count, bytes); // costs no more memory than the input gives
}

void waitForCharacter() {
    standardOutput().flush();
    TurnPause pause;
    std::getchar();
}

} // namespace vorn
