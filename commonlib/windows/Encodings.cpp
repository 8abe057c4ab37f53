// utf8_to_ansi and ansi_to_utf8: conversion between UTF-8 and the system's
// active ANSI code page through UTF-16. Characters the target cannot hold
// become the code page's default character; invalid UTF-8 becomes U+FFFD on
// the way. Both always answer with one string, the empty one for a missing or
// empty argument.
#include "BlockIO.h"
#include "vorn_commonlib.h"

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

ParamBlock* convertArgument(const ParamBlock* arguments, bool toAnsi) {
    std::optional<std::string_view> text = textSlot(arguments, 0);
    if (!text || text->empty()) return stringResult({});
    return stringResult(toAnsi ? convert(*text, CP_UTF8, CP_ACP) : convert(*text, CP_ACP, CP_UTF8));
}

} // namespace
} // namespace vorn::commonlib

using namespace vorn::commonlib;

extern "C" ParamBlock* utf8_to_ansi(ParamBlock* arguments) {
    return guarded([&] { return convertArgument(arguments, true); });
}

extern "C" ParamBlock* ansi_to_utf8(ParamBlock* arguments) {
    return guarded([&] { return convertArgument(arguments, false); });
}
