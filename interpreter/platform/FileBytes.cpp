// The stream operations that are the same on every system: opening by mode
// text, closing, removing, renaming, and reading and writing bytes.
#include "platform/FileStreams.h"

#include <algorithm>

namespace vorn {
namespace {

constexpr size_t kUnknownSizeChunk = size_t(1) << 16;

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

size_t readInto(std::FILE* stream, char* buffer, size_t count) {
    return count ? std::fread(buffer, 1, count, stream) : 0;
}

void readBytes(std::FILE* stream, size_t count, std::string& bytes) {
    bytes.clear();
    // A regular file: one read of what is there (text mode may give fewer).
    size_t left = bytesLeftToRead(stream);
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
