// Numbers as text: "%g" with six significant digits and three-digit
// exponents, decimal integers, upper-case pointer text.
#include "values/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace vorn {
namespace {

TEST(NumberText, Integers) {
    const std::vector<std::pair<int32_t, const char*>> cases = {
        {0, "0"},
        {7, "7"},
        {-3, "-3"},
        {1000000, "1000000"},
        {INT32_MAX, "2147483647"},
        {INT32_MIN, "-2147483648"},
    };
    for (const auto& [number, expected] : cases) {
        std::string text = "x";
        // appendIntText appends rather than replaces, so the "x" put in first must still lead the
        // result.
        appendIntText(text, number);
        EXPECT_EQ(text, std::string("x") + expected);
    }
}

TEST(NumberText, Floats) {
    const double inf = std::numeric_limits<double>::infinity();
    // These follow "%g": six significant digits and an exponent of at least three digits. For
    // example, 999999.5 rounds to 1.00000e6, so it switches to exponent form as "1e+006". The sign
    // of negative zero and of NaN is kept.
    const std::vector<std::pair<double, const char*>> cases = {
        {0.0, "0"},
        {-0.0, "-0"},
        {3.5, "3.5"},
        {1.5, "1.5"},
        {-2.25, "-2.25"},
        {100000.0, "100000"},
        {999999.0, "999999"},
        {-999999.0, "-999999"},
        {999999.5, "1e+006"},
        {1000000.0, "1e+006"},
        {1234567.0, "1.23457e+006"},
        {-1234567.0, "-1.23457e+006"},
        {0.0001, "0.0001"},
        {0.00001, "1e-005"},
        {0.000123456789, "0.000123457"},
        {1e100, "1e+100"},
        {1.5e-300, "1.5e-300"},
        {std::numeric_limits<double>::max(), "1.79769e+308"},
        {std::numeric_limits<double>::denorm_min(), "4.94066e-324"},
        {2.999999, "3"},
        {2.99999, "2.99999"},
        {0.1 + 0.2, "0.3"},
        {inf, "inf"},
        {-inf, "-inf"},
        {std::nan(""), "nan"},
        {-std::nan(""), "-nan"},
    };
    for (const auto& [number, expected] : cases) {
        EXPECT_EQ(floatText(number), expected) << number;
        std::string text = "a";
        // appendFloatText must give the same text as floatText, placed after what the string
        // already holds.
        appendFloatText(text, number);
        EXPECT_EQ(text, std::string("a") + expected);
    }
}

// The C library's "%g" with its exponent widened to three digits.
std::string referenceFloatText(double number) {
    char buffer[64];
    // snprintf returns the length it would write; "%g" output for a double fits easily in 64
    // bytes.
    int length = std::snprintf(buffer, sizeof buffer, "%g", number);
    std::string text(buffer, static_cast<size_t>(length));
    size_t exponent = text.find('e');
    // A two-digit exponent leaves four characters from 'e' on. For "1e+06", 'e' is at 1 and the
    // size is 5, so a '0' goes in at 3, giving "1e+006". Three-digit exponents such as "e+100" are
    // left as they are.
    if (exponent != std::string::npos && text.size() - exponent == 4) text.insert(exponent + 2, "0");
    return text;
}

TEST(NumberText, FloatsMatchTheCLibraryOnRandomValues) {
    // A fixed seed makes every run test the same 200000 values.
    std::mt19937_64 random(12345);
    std::uniform_int_distribution<uint64_t> bits;
    std::uniform_int_distribution<int> smallInt(-2000000, 2000000);
    for (int i = 0; i < 200000; ++i) {
        double number;
        // The four kinds are raw bit patterns, which can give NaN, infinity and denormals; whole
        // numbers; eighths; and whole numbers scaled by 2^-40 up to 2^39.
        switch (i % 4) {
        case 0: {
            uint64_t pattern = bits(random);
            std::memcpy(&number, &pattern, sizeof number);
            break;
        }
        case 1: number = smallInt(random); break;
        case 2: number = smallInt(random) / 8.0; break;
        default: number = std::ldexp(static_cast<double>(smallInt(random)), (i % 80) - 40); break;
        }
        ASSERT_EQ(floatText(number), referenceFloatText(number)) << number;
    }
}

TEST(NumberText, PointersAreUpperCaseAndZeroPadded) {
    std::string text;
    appendPointerText(text, nullptr);
    // Pointer text always has two hex digits per pointer byte, so a null pointer is all zeros.
    EXPECT_EQ(text, std::string(2 * sizeof(void*), '0'));
    text.clear();
    appendPointerText(text, reinterpret_cast<const void*>(uintptr_t{0xABC}));
    // With 8-byte pointers, 0xABC becomes 13 zeros followed by "ABC", in upper case.
    EXPECT_EQ(text, std::string(2 * sizeof(void*) - 3, '0') + "ABC");

    int local = 0;
    char reference[32];
    // The reference uses "%0*llX" with a width of 2 * sizeof(void*), the same padding and case
    // that appendPointerText must produce.
    std::snprintf(reference, sizeof reference, "%0*llX", int(2 * sizeof(void*)),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&local)));
    text.clear();
    appendPointerText(text, &local);
    EXPECT_EQ(text, reference);
}

} // namespace
} // namespace vorn
