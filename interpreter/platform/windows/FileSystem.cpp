#include "platform/FileSystem.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace vorn {

// Binary mode: the lexer sees carriage returns as they are. Reads as many
// bytes as the file's size says, never more, and only from a regular file
// (a device name such as CON or NUL never yields text).
std::string readWholeFile(const std::string& path) {
    int fd = _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return {};
    std::string text;
    struct _stat64 info {};
    bool readable = _fstat64(fd, &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG && info.st_size > 0 &&
                    static_cast<uint64_t>(info.st_size) <= text.max_size();
    if (readable) {
        text.resize(static_cast<size_t>(info.st_size));
        size_t filled = 0;
        while (filled < text.size()) {
            size_t chunk = std::min<size_t>(text.size() - filled, INT_MAX);
            int got = _read(fd, text.data() + filled, static_cast<unsigned>(chunk));
            if (got <= 0) break;
            filled += static_cast<size_t>(got);
        }
        text.resize(filled);
    }
    _close(fd);
    return text;
}

} // namespace vorn
