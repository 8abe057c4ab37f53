// The listing behind dir_files: one text per entry of a folder (not descending), in the order
// FindFirstFile/FindNextFile give them, "." and ".." left out:
//   <folder>\<name>|<size>|<access>|<creation>|<write>|<attributes>|dir or file
// Times are seconds since 1970; the attributes are the system's own bits.
#include "SystemText.h"

#include <windows.h>

namespace vorn::commonlib {
namespace {

constexpr long long kTicksPerSecond = 10000000LL;          // FILETIME counts 100 ns
constexpr long long kEpochDifference = 11644473600LL;      // 1601-01-01 to 1970-01-01

long long secondsSince1970(const FILETIME& time) {
    unsigned long long ticks = (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<long long>(ticks / kTicksPerSecond) - kEpochDifference;
}

std::string entryText(const std::string& folderPath, const WIN32_FIND_DATAA& entry) {
    bool folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    long long size = static_cast<long long>((static_cast<unsigned long long>(entry.nFileSizeHigh) << 32) |
                                            entry.nFileSizeLow);
    std::string text = folderPath + "\\" + entry.cFileName;
    for (long long number : {size, secondsSince1970(entry.ftLastAccessTime), secondsSince1970(entry.ftCreationTime),
                             secondsSince1970(entry.ftLastWriteTime)}) {
        text += '|';
        text += std::to_string(number);
    }
    text += '|';
    text += std::to_string(static_cast<int>(entry.dwFileAttributes));
    text += folder ? "|dir" : "|file";
    return text;
}

} // namespace

std::vector<std::string> listFolder(const std::string& path) {
    std::vector<std::string> entries;
    // A NUL byte would cut the pattern short and list another folder.
    if (path.find('\0') != std::string::npos) return entries;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((path + "\\*.*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        std::string name = entry.cFileName;
        if (name == "." || name == "..") continue;
        entries.push_back(entryText(path, entry));
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return entries;
}

} // namespace vorn::commonlib
