// The conversions behind utf8_to_ansi and ansi_to_utf8, between UTF-8 and the system's active
// ANSI code page through UTF-16. Characters the target cannot hold become the code page's default
// character; invalid UTF-8 becomes U+FFFD on the way.
#include "SystemText.h"

#include <windows.h>

#include <climits>

namespace vorn::commonlib {
namespace {

std::string convert(std::string_view text, UINT from, UINT to) {
    if (text.size() > static_cast<size_t>(INT_MAX / 4)) return {};
    int length = static_cast<int>(text.size());
    int wide = MultiByteToWideChar(from, 0, text.data(), length, nullptr, 0);
    if (wide <= 0) return {};
    std::wstring utf16(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(from, 0, text.data(), length, utf16.data(), wide);
    int bytes = WideCharToMultiByte(to, 0, utf16.data(), wide, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(to, 0, utf16.data(), wide, out.data(), bytes, nullptr, nullptr);
    return out;
}

} // namespace

std::string utf8ToSystemText(std::string_view text) {
    return convert(text, CP_UTF8, CP_ACP);
}

std::string systemTextToUtf8(std::string_view text) {
    return convert(text, CP_ACP, CP_UTF8);
}

} // namespace vorn::commonlib
