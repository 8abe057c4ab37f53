// The stream operations that need the system: sizes, positions past 2 GiB and
// real paths.
#include "platform/FileStreams.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace vorn {
namespace {

// `path` with every symbolic link, "." and ".." resolved; empty when it does
// not exist or holds a NUL byte.
std::string realPath(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return {};
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string real(resolved);
    std::free(resolved);
    return real;
}

} // namespace

size_t bytesLeftToRead(std::FILE* stream) {
    struct stat info;
    // The system's own files (/proc, /sys) are regular but report no size.
    if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return SIZE_MAX;
    off_t position = ftello(stream);
    if (position < 0 || position >= info.st_size) return 0;
    return static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(info.st_size - position), SIZE_MAX - 1));
}

std::FILE* openFileStreamInside(const std::string& path, const std::string& mode, const std::string& folder) {
    std::string root = realPath(folder);
    std::string real = realPath(path);
    if (root.empty() || real.empty()) return nullptr;
    if (root.back() != '/') root += '/';
    if (real.compare(0, root.size(), root) != 0) return nullptr;
    // The resolved path is opened, so that no link is followed after the check.
    std::FILE* stream = std::fopen(real.c_str(), mode.c_str());
    if (!stream) return nullptr;
    struct stat info;
    if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(stream);
        return nullptr;
    }
    return stream;
}

int32_t seekToEnd(std::FILE* stream) {
    if (fseeko(stream, 0, SEEK_END) != 0) return -1;
    off_t position = ftello(stream);
    return (position < 0 || position > INT32_MAX) ? -1 : static_cast<int32_t>(position);
}

void seekFromStart(std::FILE* stream, int64_t offset) {
    fseeko(stream, static_cast<off_t>(offset), SEEK_SET);
}

} // namespace vorn
