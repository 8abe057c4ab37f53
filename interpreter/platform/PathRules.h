// The platform's path and naming conventions: the one directory separator
// (the backslash on Windows, "/" elsewhere) and the platform's words.
#pragma once

#include <string>
#include <string_view>

namespace vorn {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr const char* kBannerPlatformWord = "WIN32"; // the prompt's banner
inline constexpr const char* kPlatformName = "WIN";         // os_platform
#else
inline constexpr char kPathSeparator = '/';
inline constexpr const char* kBannerPlatformWord = "LINUX";
inline constexpr const char* kPlatformName = "LINUX";
#endif

// The directory part of a path: up to and including its last separator;
// empty when it has none.
inline std::string directoryOf(std::string_view path) {
    size_t separator = path.rfind(kPathSeparator);
    return separator == std::string_view::npos ? std::string() : std::string(path.substr(0, separator + 1));
}

// The part after the last separator.
inline std::string fileNameOf(std::string_view path) {
    size_t separator = path.rfind(kPathSeparator);
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

// The key under which an included file is remembered: "#include " and its
// path, every "/" written as the separator, so that both spellings of one
// path name one file.
inline std::string includeKey(std::string_view path) {
    std::string key = "#include ";
    key += path;
    for (size_t i = 9; i < key.size(); ++i)
        if (key[i] == '/') key[i] = kPathSeparator;
    return key;
}

} // namespace vorn
