#include "platform/FileStreams.h"

#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace vorn {
namespace {

constexpr size_t kUnknownSizeChunk = size_t(1) << 16;

// The run-time library ends the process on an argument it finds invalid (an
// unknown mode letter, say) unless a handler is set; with this one the call
// fails as on other systems.
void ignoreInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, uintptr_t) {}

[[maybe_unused]] const bool handlerSet = [] {
    _set_invalid_parameter_handler(ignoreInvalidParameter);
    return true;
}();

// How many bytes a read from the current position can give at most, when the
// stream is a regular file; SIZE_MAX when that cannot be known (a pipe).
size_t bytesLeft(std::FILE* stream) {
    struct _stat64 info;
    if (_fstat64(_fileno(stream), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) return SIZE_MAX;
    __int64 position = _ftelli64(stream);
    if (position < 0 || position >= info.st_size) return 0;
    return static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(info.st_size - position), SIZE_MAX));
}

} // namespace

std::FILE* openFileStream(const std::string& path, const std::string& mode) {
    return std::fopen(path.c_str(), mode.c_str());
}

void closeFileStream(std::FILE* stream) {
    std::fclose(stream);
}

int removeFile(const std::string& path) {
    return std::remove(path.c_str()) == 0 ? 0 : -1;
}

int renameFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : -1;
}

int32_t seekToEnd(std::FILE* stream) {
    if (_fseeki64(stream, 0, SEEK_END) != 0) return -1;
    __int64 position = _ftelli64(stream);
    return (position < 0 || position > INT32_MAX) ? -1 : static_cast<int32_t>(position);
}

void seekFromStart(std::FILE* stream, int64_t offset) {
    _fseeki64(stream, offset, SEEK_SET);
}

void readBytes(std::FILE* stream, size_t count, std::string& bytes) {
    bytes.clear();
    // A regular file: one read of what is there (text mode may give fewer).
    size_t left = bytesLeft(stream);
    if (left != SIZE_MAX) {
        size_t expected = std::min(count, left);
        bytes.resize(expected);
        bytes.resize(std::fread(bytes.data(), 1, expected, stream));
        return;
    }
    // Unknown length: grow the buffer as bytes arrive, so a huge count
    // allocates no more than about twice what was read.
    while (bytes.size() < count) {
        size_t chunk = std::min(count - bytes.size(), std::max(kUnknownSizeChunk, bytes.size()));
        size_t before = bytes.size();
        bytes.resize(before + chunk);
        size_t got = std::fread(bytes.data() + before, 1, chunk, stream);
        bytes.resize(before + got);
        if (got < chunk) break;
    }
}

void writeBytes(std::FILE* stream, std::string_view bytes) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

} // namespace vorn
