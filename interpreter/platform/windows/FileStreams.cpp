// The stream operations that need the system, on Windows: sizes, positions
// past 2 GiB and final paths.
#include "platform/FileStreams.h"

#include <windows.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace vorn {
namespace {

// The run-time library ends the process on an argument it finds invalid (an
// unknown mode letter, say) unless a handler is set; with this one the call
// fails as on other systems.
void ignoreInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, uintptr_t) {}

[[maybe_unused]] const bool handlerSet = [] {
    _set_invalid_parameter_handler(ignoreInvalidParameter);
    return true;
}();

// The final path of an open file or folder, every link resolved; empty on failure.
std::string finalPath(HANDLE handle) {
    char path[MAX_PATH * 4];
    DWORD length = GetFinalPathNameByHandleA(handle, path, sizeof path, FILE_NAME_NORMALIZED);
    return (length == 0 || length >= sizeof path) ? std::string() : std::string(path, length);
}

// The final path of the folder `folder`; empty when it cannot be opened.
std::string finalFolderPath(const std::string& folder) {
    if (folder.empty() || folder.find('\0') != std::string::npos) return {};
    HANDLE handle = CreateFileA(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    std::string path = finalPath(handle);
    CloseHandle(handle);
    return path;
}

} // namespace

size_t bytesLeftToRead(std::FILE* stream) {
    struct _stat64 info;
    if (_fstat64(_fileno(stream), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) return SIZE_MAX;
    __int64 position = _ftelli64(stream);
    if (position < 0 || position >= info.st_size) return 0;
    return static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(info.st_size - position), SIZE_MAX - 1));
}

std::FILE* openFileStreamInside(const std::string& path, const std::string& mode, const std::string& folder) {
    std::string root = finalFolderPath(folder);
    if (root.empty() || path.find('\0') != std::string::npos) return nullptr;
    if (root.back() != '\\') root += '\\';
    // The file is opened first and its own final path checked, so that no link
    // can change between the check and the use.
    std::FILE* stream = std::fopen(path.c_str(), mode.c_str());
    if (!stream) return nullptr;
    struct _stat64 info;
    std::string real = finalPath(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
    if (real.compare(0, root.size(), root) != 0 || _fstat64(_fileno(stream), &info) != 0 ||
        (info.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(stream);
        return nullptr;
    }
    return stream;
}

int32_t seekToEnd(std::FILE* stream) {
    if (_fseeki64(stream, 0, SEEK_END) != 0) return -1;
    __int64 position = _ftelli64(stream);
    return (position < 0 || position > INT32_MAX) ? -1 : static_cast<int32_t>(position);
}

void seekFromStart(std::FILE* stream, int64_t offset) {
    _fseeki64(stream, offset, SEEK_SET);
}

} // namespace vorn
