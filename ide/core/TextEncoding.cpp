/*
 * Chooses how file bytes become the editor's UTF-8 text and how that text becomes bytes again.
 * decodeFileBytes first tries plain UTF-8. Next it tries a code page 936 reading, accepted only
 * when convertText turns it back into the very same bytes. Otherwise it builds a read-only text
 * through utf8WithReplacements. encodeForFile follows the encoding recorded in the result, and
 * isValidUtf8 serves both the first test and the per-sequence checks of the replacement pass.
 */
#include "TextEncoding.h"

namespace vorn::ide {

namespace {

constexpr const char* kCodePage936 = "CP936";

// Every invalid byte becomes U+FFFD, so that a read-only file still shows.
std::string utf8WithReplacements(std::string_view bytes) {
    std::string result;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t length = 1;
        // Grows the candidate from one to four bytes until it forms a valid sequence: an ASCII
        // byte passes at length one, a correct three-byte sequence at three. A NUL byte passes as
        // well, so it is kept.
        while (length <= 4 && i + length <= bytes.size() && !isValidUtf8(bytes.substr(i, length)))
            ++length;
        if (length <= 4 && i + length <= bytes.size()) {
            result.append(bytes.substr(i, length));
            i += length;
        } else {
            result += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return result;
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        size_t extra = 0;
        unsigned int codePoint = 0;
        if (byte < 0x80) {
            ++i;
            continue;
        } else if (byte >= 0xC2 && byte <= 0xDF) {
            extra = 1;
            codePoint = byte & 0x1F;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            extra = 2;
            codePoint = byte & 0x0F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            extra = 3;
            codePoint = byte & 0x07;
        } else {
            return false;
        }
        // A sequence that would run past the end is invalid, e.g. a lead byte E4 as the last byte
        // of the text.
        if (i + extra >= bytes.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((extra == 2 && codePoint < 0x800) || (extra == 3 && codePoint < 0x10000) ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

DecodedText decodeFileBytes(std::string_view bytes) {
    bool hasNul = bytes.find('\0') != std::string_view::npos;
    if (!hasNul && isValidUtf8(bytes))
        return {std::string(bytes), FileEncoding::Utf8, false};
    if (!hasNul) {
        auto decoded = convertText(bytes, kCodePage936, "UTF-8");
        // Comparing an optional with a string is false when converting back failed, so a decode
        // that loses bytes never counts.
        if (decoded && convertText(*decoded, "UTF-8", kCodePage936) == std::string(bytes))
            return {*decoded, FileEncoding::Cp936, false};
    }
    return {utf8WithReplacements(bytes), FileEncoding::Utf8, true};
}

std::optional<std::string> encodeForFile(std::string_view utf8, FileEncoding encoding) {
    if (encoding == FileEncoding::Utf8)
        return std::string(utf8);
    return convertText(utf8, "UTF-8", kCodePage936);
}

} // namespace vorn::ide
