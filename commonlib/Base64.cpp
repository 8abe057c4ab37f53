// base64_encode and base64_decode: the standard alphabet with "=" padding and
// no line breaks. Decoding stops at the first "=" or at any byte outside the
// alphabet, so a line break or a space ends it.
#include "BlockIO.h"
#include "vorn_commonlib.h"

namespace vorn::commonlib {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextetOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::string encode(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t group = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                         static_cast<unsigned char>(bytes[i + 2]);
        text += kAlphabet[group >> 18];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += kAlphabet[group & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        text += kAlphabet[group >> 18];
        text += kAlphabet[(group >> 12) & 63];
        text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::string decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 2);
    uint32_t group = 0;
    int filled = 0;
    for (char c : text) {
        int sextet = sextetOf(static_cast<unsigned char>(c));
        if (sextet < 0) break;
        group = group << 6 | static_cast<uint32_t>(sextet);
        if (++filled == 4) {
            bytes += static_cast<char>(group >> 16);
            bytes += static_cast<char>(group >> 8);
            bytes += static_cast<char>(group);
            group = 0;
            filled = 0;
        }
    }
    // A final group of two or three characters carries one or two bytes.
    if (filled == 2) {
        bytes += static_cast<char>(group >> 4);
    } else if (filled == 3) {
        bytes += static_cast<char>(group >> 10);
        bytes += static_cast<char>(group >> 2);
    }
    return bytes;
}

} // namespace
} // namespace vorn::commonlib

using namespace vorn::commonlib;

// Encodes all `size` bytes of the input, NUL bytes included.
extern "C" ParamBlock* base64_encode(ParamBlock* arguments) {
    return guarded([&]() -> ParamBlock* {
        std::optional<std::string_view> bytes = stringSlot(arguments, 0);
        if (!bytes || bytes->empty()) return nullptr;
        return stringResult(encode(*bytes));
    });
}

extern "C" ParamBlock* base64_decode(ParamBlock* arguments) {
    return guarded([&]() -> ParamBlock* {
        std::optional<std::string_view> text = singleTextInput(arguments);
        if (!text) return nullptr;
        return stringResult(decode(*text));
    });
}
