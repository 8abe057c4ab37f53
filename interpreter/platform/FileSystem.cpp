#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn {

// Reads as many bytes as the file's size says, never more: a file that grows
// while it is read, or a kernel file that reports size 0 and produces text
// without end, cannot make the read run away.
std::string readWholeFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    struct stat info {};
    bool readable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
                    static_cast<uint64_t>(info.st_size) <= text.max_size();
    if (readable) {
        text.resize(static_cast<size_t>(info.st_size));
        size_t filled = 0;
        while (filled < text.size()) {
            ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            filled += static_cast<size_t>(got);
        }
        text.resize(filled);
    }
    ::close(fd);
    return text;
}

} // namespace vorn
