// Numbers as text, the same bytes on every platform and in both builds.
//
// An INT is written in decimal with a leading "-" when negative. A FLOAT is
// written as printf's "%g" writes it (six significant digits, trailing zeros
// removed, exponent form when the exponent is below -4 or at least 6) except
// that the exponent always has at least three digits: "1e+006", "1e-005".
// Infinities and NaNs read "inf", "-inf", "nan" and "-nan". Pointers are
// written in upper-case hexadecimal, zero-padded to the pointer's width, with
// no prefix. None of this depends on the locale.
#pragma once

#include <cstdint>
#include <string>

namespace vorn {

void appendIntText(std::string& out, int32_t number);
void appendFloatText(std::string& out, double number);
std::string floatText(double number);
void appendPointerText(std::string& out, const void* pointer);

// Longest texts the functions above produce, for callers with fixed buffers.
constexpr size_t kMaxIntTextLength = 11;   // "-2147483648"
constexpr size_t kMaxFloatTextLength = 16; // "-1.23457e-308" widened, with room
constexpr size_t kPointerTextLength = 2 * sizeof(void*);

// The same conversions into a caller's buffer of at least the sizes above;
// each returns the end of the written text.
char* writeIntText(char* out, int32_t number);
char* writeFloatText(char* out, double number);
char* writePointerText(char* out, const void* pointer);

} // namespace vorn
