// Text utilities: url_escape, url_unescape and encrypt (a repeating-key XOR).
#include "library/LibraryArguments.h"
#include "library/LibraryModules.h"

#include <string>

namespace vorn {
namespace {

// Only ASCII digits, letters, '/' and '.' pass through; a space, any other punctuation and every
// byte above 127 become a %XX triple.
bool keptByEscape(unsigned char byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           byte == '/' || byte == '.';
}

// A hexadecimal digit's value in either case; any other byte counts as 255.
unsigned hexValue(char digit) {
    if (digit >= '0' && digit <= '9') return static_cast<unsigned>(digit - '0');
    if (digit >= 'a' && digit <= 'f') return static_cast<unsigned>(digit - 'a' + 10);
    if (digit >= 'A' && digit <= 'F') return static_cast<unsigned>(digit - 'A' + 10);
    return 255;
}

void urlEscape(Interpreter&, std::span<Value> args, Value& result) {
    std::string_view text = textOf(args[0]);
    // Empty input returns without calling setString, so result keeps whatever value it already
    // held.
    if (text.empty()) return;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string escaped;
    // Each input byte yields at most three output bytes, so one reservation covers the worst case.
    escaped.reserve(text.size() * 3);
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (keptByEscape(byte)) {
            escaped += c;
        } else {
            escaped += '%';
            // High nibble then low nibble in uppercase hex: a space (0x20) becomes "%20", and byte
            // 0xE9 becomes "%E9".
            escaped += kDigits[byte >> 4];
            escaped += kDigits[byte & 15];
        }
    }
    result.setString(escaped);
}

void urlUnescape(Interpreter&, std::span<Value> args, Value& result) {
    std::string_view text = textOf(args[0]);
    if (text.empty()) return;
    std::string plain;
    plain.reserve(text.size());
    size_t i = 0;
    // A "%" needs two characters after it; among the last two it is copied as it is.
    for (; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            // "%41" gives 16*4+1 = 65. A non-hex digit counts as 255 and only the low byte is
            // kept, so "%4G" gives 16*4+255 = 319, which becomes 63.
            plain += static_cast<char>((16 * hexValue(text[i + 1]) + hexValue(text[i + 2])) & 0xFF);
            // Together with the loop's ++i, this skips both hex digits.
            i += 2;
        } else {
            plain += text[i];
        }
    }
    result.setString(plain);
}

void encrypt(Interpreter&, std::span<Value> args, Value& result) {
    std::string_view data = textOf(args[0]);
    std::string_view key = textOf(args[1]);
    std::string transformed(data);
    // An empty key leaves the data as it was. Because XOR undoes itself, applying the same key
    // twice restores the input. Byte i uses key[i % key size], so with key "ab" byte 2 is XORed
    // with 'a'.
    if (!key.empty())
        for (size_t i = 0; i < transformed.size(); ++i)
            transformed[i] ^= key[i % key.size()];
    result.setString(transformed);
}

// Each entry binds a script-visible name to its handler.
constexpr LibraryFunction kTextFunctions[] = {
    {"url_escape", 1, 1, urlEscape},
    {"url_unescape", 1, 1, urlUnescape},
    {"encrypt", 2, 2, encrypt},
};

} // namespace

std::span<const LibraryFunction> textFunctions() {
    return kTextFunctions;
}

} // namespace vorn
