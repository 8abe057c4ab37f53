// Character set conversion on Windows, through UTF-16 with the system's code
// page tables. The names known here: "UTF-8" and "CP" followed by the number
// of a code page.
#include "TextEncoding.h"

#include <windows.h>

#include <climits>
#include <cstring>

namespace vorn::ide {

namespace {

// The code page of an iconv character set name; 0 when it is not known here.
UINT codePageOf(const char* name) {
    if (std::strcmp(name, "UTF-8") == 0)
        return CP_UTF8;
    if (std::strncmp(name, "CP", 2) != 0 || name[2] == '\0')
        return 0;
    UINT page = 0;
    for (const char* digit = name + 2; *digit != '\0'; ++digit) {
        if (*digit < '0' || *digit > '9' || page > 65535)
            return 0;
        page = page * 10 + static_cast<UINT>(*digit - '0');
    }
    return IsValidCodePage(page) ? page : 0;
}

std::optional<std::wstring> toWide(std::string_view text, UINT codePage) {
    if (text.size() > INT_MAX)
        return std::nullopt;
    int size = static_cast<int>(text.size());
    int count = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (count <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<size_t>(count), L'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), count) != count)
        return std::nullopt;
    return wide;
}

std::optional<std::string> fromWide(const std::wstring& wide, UINT codePage) {
    if (wide.size() > INT_MAX)
        return std::nullopt;
    int size = static_cast<int>(wide.size());
    // UTF-8 refuses lone surrogates; any other code page must not stand in a
    // default character or a look-alike for one it lacks.
    DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultPointer = codePage == CP_UTF8 ? nullptr : &usedDefault;
    int count = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, usedDefaultPointer);
    if (count <= 0 || usedDefault)
        return std::nullopt;
    std::string bytes(static_cast<size_t>(count), '\0');
    if (WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), count, nullptr, usedDefaultPointer) !=
            count ||
        usedDefault)
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<std::string> convertText(std::string_view text, const char* from, const char* to) {
    UINT fromPage = codePageOf(from);
    UINT toPage = codePageOf(to);
    if (fromPage == 0 || toPage == 0)
        return std::nullopt;
    if (text.empty())
        return std::string();
    auto wide = toWide(text, fromPage);
    if (!wide)
        return std::nullopt;
    return fromWide(*wide, toPage);
}

} // namespace vorn::ide
