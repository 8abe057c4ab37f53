#include "builtins/Format.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace vorn {
namespace {

// A piece for c, d, x, X, o or f is at most this long (longer ones are cut).
constexpr size_t kMaxNumberPiece = 1023;
// Widths and precisions are clamped before formatting. For numbers the
// clamped piece, cut to kMaxNumberPiece, has the same bytes as the unclamped
// one would: a double's exact decimal expansion ends within 1100 places, and
// a width of 2500 still pads more than kMaxNumberPiece bytes beyond the
// longest content (about 1411 bytes).
constexpr int kMaxNumberPrecision = 1100;
constexpr int kMaxNumberWidth = 2500;
// A string piece has no length limit, but its padding is limited to 1 MiB so
// that a stray width such as %999999999s cannot claim gigabytes.
constexpr int kMaxStringWidth = 1 << 20;

bool isConversionLetter(char c) {
    switch (c) {
    case 's':
    case 'c':
    case 'd':
    case 'f':
    case 'x':
    case 'X':
    case 'o': return true;
    default: return false;
    }
}

// The one argument of a conversion, as its letter reads it.
struct Argument {
    int32_t integer = 0;
    double real = 0.0;
    std::string_view text;
};

// s takes a STRING; c d x X o an INT or a one-byte STRING (its byte as a
// signed char); f a FLOAT. False when the argument does not suit.
bool readArgument(const Value& value, char letter, Argument& argument) {
    switch (letter) {
    case 's':
        if (!value.is(ValueType::String)) return false;
        argument.text = value.str();
        return true;
    case 'f':
        if (!value.is(ValueType::Float)) return false;
        argument.real = value.floatValue();
        return true;
    default:
        if (value.is(ValueType::Int)) {
            argument.integer = value.intValue();
            return true;
        }
        if (value.is(ValueType::String) && value.str().size() == 1) {
            argument.integer = static_cast<signed char>(value.str()[0]);
            return true;
        }
        return false;
    }
}

// Flags, width and precision of a directive.
struct Directive {
    std::string flags;  // each of "-+ #0" at most once
    int width = -1;     // -1: none
    int precision = -1; // -1: none
};

bool isFlag(char c) {
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int readClampedNumber(std::string_view bytes, size_t& i, int limit) {
    int64_t number = 0;
    for (; i < bytes.size() && isDigit(bytes[i]); ++i)
        number = std::min<int64_t>(limit, number * 10 + (bytes[i] - '0'));
    return static_cast<int>(number);
}

// Parses the bytes between "%" and the letter: flags "-+ #0", a width, "."
// and a precision, and at most one length modifier "l" (which changes
// nothing: every integer is 32 bits and every real a double). False for
// anything else, such as "*" (a width taken from a further argument),
// another conversion letter (e, g, i, n, p, u, ...) or another length
// modifier (h, ll, I64, ...).
bool parseDirective(std::string_view inner, bool forString, Directive& directive) {
    int widthLimit = forString ? kMaxStringWidth : kMaxNumberWidth;
    size_t i = 0;
    while (i < inner.size() && isFlag(inner[i])) {
        if (directive.flags.find(inner[i]) == std::string::npos) directive.flags += inner[i];
        ++i;
    }
    if (i < inner.size() && isDigit(inner[i])) directive.width = readClampedNumber(inner, i, widthLimit);
    if (i < inner.size() && inner[i] == '.') {
        ++i;
        directive.precision = readClampedNumber(inner, i, forString ? INT32_MAX : kMaxNumberPrecision);
    }
    if (i < inner.size() && inner[i] == 'l') ++i;
    return i == inner.size();
}

// s: the bytes up to the first NUL, cut to the precision, padded with spaces
// to the width (on the right with "-").
void appendStringPiece(std::string& out, const Directive& directive, std::string_view text) {
    if (const void* nul = text.empty() ? nullptr : std::memchr(text.data(), '\0', text.size()))
        text = text.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - text.data()));
    if (directive.precision >= 0 && static_cast<size_t>(directive.precision) < text.size())
        text = text.substr(0, static_cast<size_t>(directive.precision));
    size_t padding = directive.width > 0 && static_cast<size_t>(directive.width) > text.size()
                         ? static_cast<size_t>(directive.width) - text.size()
                         : 0;
    bool left = directive.flags.find('-') != std::string::npos;
    if (!left) out.append(padding, ' ');
    out.append(text);
    if (left) out.append(padding, ' ');
}

// c d x X o f: the C library formats a conversion rebuilt from the parsed
// directive, so it never sees bytes that could make it read another argument.
void appendNumberPiece(std::string& out, const Directive& directive, char letter, const Argument& argument) {
    char format[32];
    char* end = format;
    *end++ = '%';
    for (char flag : directive.flags)
        *end++ = flag;
    if (directive.width >= 0) end = std::to_chars(end, format + sizeof format, directive.width).ptr;
    if (directive.precision >= 0) {
        *end++ = '.';
        end = std::to_chars(end, format + sizeof format, directive.precision).ptr;
    }
    *end++ = letter;
    *end = '\0';

    char piece[4096];
    int length;
    switch (letter) {
    case 'f': length = std::snprintf(piece, sizeof piece, format, argument.real); break;
    case 'c':
    case 'd': length = std::snprintf(piece, sizeof piece, format, argument.integer); break;
    default:
        length = std::snprintf(piece, sizeof piece, format, static_cast<unsigned>(argument.integer));
        break;
    }
    if (length < 0) length = 0;
    out.append(piece, std::min({static_cast<size_t>(length), kMaxNumberPiece, sizeof piece - 1}));
}

// Appends what one conversion (from "%" to its letter) becomes. It is read
// as printf reads a format: "%%" gives "%", other bytes stand for themselves,
// and the directive that ends at the letter formats the argument. When that
// directive holds bytes outside flags, width, precision and "l", it is
// written out as it stands (the argument is still consumed). When the
// conversion holds no directive at all ("%% d"), the argument is unused.
void appendConversion(std::string& out, std::string_view conversion, const Argument& argument) {
    size_t last = conversion.size() - 1;
    char letter = conversion[last];
    size_t i = 0;
    while (i < last) {
        size_t percent = conversion.find('%', i);
        if (percent >= last) break;
        out.append(conversion.substr(i, percent - i));
        if (conversion[percent + 1] == '%') {
            out += '%';
            i = percent + 2;
            continue;
        }
        std::string_view directive = conversion.substr(percent);
        Directive parsed;
        if (!parseDirective(directive.substr(1, directive.size() - 2), letter == 's', parsed))
            out.append(directive);
        else if (letter == 's')
            appendStringPiece(out, parsed, argument.text);
        else
            appendNumberPiece(out, parsed, letter, argument);
        return;
    }
    out.append(conversion.substr(i)); // plain text up to and including the letter
}

} // namespace

bool formatText(std::string& text, std::span<const Value> args, std::string& error) {
    if (text.size() < 2) {
        error = kFormatNumberError;
        return false;
    }
    const size_t size = text.size();
    std::string result;
    size_t copied = 0; // bytes of `text` before this are already in `result`
    size_t argumentIndex = 0;
    size_t p = 0;
    // The last byte never starts a conversion.
    while (p + 1 < size) {
        char c = text[p];
        if (c == '\0') break;
        if (c != '%') {
            ++p;
            continue;
        }
        size_t q = p + 1;
        while (q < size && text[q] != '\0' && !isConversionLetter(text[q]))
            ++q;
        if (q >= size || text[q] == '\0') break;

        if (argumentIndex >= args.size()) {
            error = kFormatNumberError;
            return false;
        }
        Argument argument;
        if (!readArgument(args[argumentIndex], text[q], argument)) {
            error = kFormatTypeError;
            return false;
        }
        if (result.empty()) result.reserve(size + 32);
        result.append(text, copied, p - copied);
        appendConversion(result, std::string_view(text).substr(p, q - p + 1), argument);
        ++argumentIndex;
        p = q + 1;
        copied = p;
    }
    if (argumentIndex == 0) return true; // nothing was replaced
    result.append(text, copied, std::string::npos);
    text = std::move(result);
    return true;
}

} // namespace vorn
