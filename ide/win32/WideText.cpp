/*
 * Converts between UTF-8 and UTF-16 in two calls: the first measures the output, the second fills
 * a string of exactly that size.
 */
#include "WideText.h"

#include <windows.h>

#include <climits>

namespace vorn::ide {

std::wstring widen(std::string_view utf8) {
    // The conversion functions take int lengths, so longer input, like empty input, gives an empty
    // result.
    if (utf8.empty() || utf8.size() > INT_MAX)
        return {};
    int size = static_cast<int>(utf8.size());
    int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(count > 0 ? count : 0), L'\0');
    // A failed measurement gives a count of 0, and the empty string is returned unconverted.
    if (count > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), count);
    return wide;
}

std::string narrow(std::wstring_view wide) {
    if (wide.empty() || wide.size() > INT_MAX)
        return {};
    int size = static_cast<int>(wide.size());
    int count = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(count > 0 ? count : 0), '\0');
    if (count > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), count, nullptr, nullptr);
    return utf8;
}

} // namespace vorn::ide
