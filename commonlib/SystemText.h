// What the folder-listing and code-page exports ask of the system; each
// system's Directory.cpp and Encodings.cpp answer it, and SystemExports.cpp
// holds the exports themselves.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorn::commonlib {

// One text per entry of the folder `path` (see Directory.cpp for the format).
std::vector<std::string> listFolder(const std::string& path);

// `text` converted from UTF-8 to the system's character set, or back.
std::string utf8ToSystemText(std::string_view text);
std::string systemTextToUtf8(std::string_view text);

} // namespace vorn::commonlib
