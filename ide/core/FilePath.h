// Paths as the editor holds them (UTF-8 on Windows, the file system's own
// bytes elsewhere) turned into file-system paths, and the separator that
// joins a folder and a name.
#pragma once

#include <filesystem>
#include <string>

namespace vorn::ide {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

inline std::filesystem::path toFilePath(const std::string& path) {
#ifdef _WIN32
    // A narrow path would be read in the ANSI code page, which cannot name
    // every file.
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
#else
    return std::filesystem::path(path);
#endif
}

} // namespace vorn::ide
