#include "platform/ExecutablePath.h"

#include <unistd.h>

#include <vector>

namespace vorn {

std::string executableDirectory() {
    // The zeroth argument may be a bare name found on PATH; the kernel knows
    // the real file.
    std::vector<char> buffer(4096);
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return {};
    std::string path(buffer.data(), static_cast<size_t>(length));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace vorn
