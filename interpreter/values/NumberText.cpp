#include "values/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace vorn {

char* writeIntText(char* out, int32_t number) {
    return std::to_chars(out, out + kMaxIntTextLength, number).ptr;
}

char* writeFloatText(char* out, double number) {
    // Whole numbers below a million print as integers under "%g"; they are
    // by far the most common floats in scripts, so skip the general path.
    // (-0.0 keeps its sign under "%g" and takes the general path.)
    if (number > -1e6 && number < 1e6 && number == static_cast<double>(static_cast<int32_t>(number)) &&
        (number != 0.0 || !std::signbit(number)))
        return writeIntText(out, static_cast<int32_t>(number));

    // std::to_chars with the general format and a precision is defined to
    // give exactly printf's "%g" text, without consulting the locale.
    char text[kMaxFloatTextLength + 16];
    auto [end, error] = std::to_chars(text, text + sizeof text, number, std::chars_format::general, 6);
    size_t length = error == std::errc() ? static_cast<size_t>(end - text) : 0;

    // The exponent is written with at least two digits; widen it to three.
    const char* exponent = static_cast<const char*>(std::memchr(text, 'e', length));
    if (exponent && text + length - exponent == 4) {            // "e+dd"
        size_t head = static_cast<size_t>(exponent - text) + 2; // through the sign
        std::memcpy(out, text, head);
        out[head] = '0';
        std::memcpy(out + head + 1, text + head, 2);
        return out + length + 1;
    }
    std::memcpy(out, text, length);
    return out + length;
}

char* writePointerText(char* out, const void* pointer) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    auto bits = reinterpret_cast<uintptr_t>(pointer);
    for (size_t i = kPointerTextLength; i-- > 0;) {
        out[i] = kDigits[bits & 0xF];
        bits >>= 4;
    }
    return out + kPointerTextLength;
}

void appendIntText(std::string& out, int32_t number) {
    char text[kMaxIntTextLength];
    out.append(text, writeIntText(text, number));
}

void appendFloatText(std::string& out, double number) {
    char text[kMaxFloatTextLength];
    out.append(text, writeFloatText(text, number));
}

std::string floatText(double number) {
    std::string text;
    appendFloatText(text, number);
    return text;
}

void appendPointerText(std::string& out, const void* pointer) {
    char text[kPointerTextLength];
    out.append(text, writePointerText(text, pointer));
}

} // namespace vorn
