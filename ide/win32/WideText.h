// The editor keeps text and paths in UTF-8; the Windows user interface takes
// UTF-16. Invalid sequences become U+FFFD on the way.
#pragma once

#include <string>
#include <string_view>

namespace vorn::ide {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

} // namespace vorn::ide
