#include "platform/ExecutablePath.h"

#include <windows.h>

#include <vector>

namespace vorn {

std::string executableDirectory() {
    // The module's own file, whatever the zeroth argument says.
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            std::string path(buffer.data(), length);
            size_t separator = path.rfind('\\');
            return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
        }
        if (buffer.size() >= 32768) return {}; // longer than any Windows path
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace vorn
