// The methods of STRING receivers. Strings are values: every method that
// edits text builds a new string and leaves the receiver as it was. Texts are
// built in one pass (never by repeated erase/insert in place), so every method
// is linear in the sizes of receiver and result.
//
// Positions beyond the end, which byte-string operations would reject, are
// answered without failing: substr gives the empty string, and the
// three-argument replace, insert and erase give the unchanged copy.
#include "builtins/Lib.h"
#include "builtins/MethodTable.h"
#include "values/Storage.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace vorn {
namespace {

constexpr size_t kNpos = std::string_view::npos;
constexpr std::string_view kWhitespace(" \t\n\r", 4);

bool isInt(const Value& value) {
    return value.is(ValueType::Int);
}
bool isString(const Value& value) {
    return value.is(ValueType::String);
}

// The receiver's text as a result of its own: shares the bytes, not the
// receiver's attributes.
Value unchangedCopy(const Value& receiver) {
    Value copy = receiver;
    copy.clearAttrs();
    return copy;
}

// A search start: a negative one lies beyond every end.
size_t searchStart(int32_t start) {
    return start < 0 ? kNpos : static_cast<size_t>(start);
}

Value position(size_t found) {
    return Value::integer(found == kNpos ? -1 : static_cast<int32_t>(found));
}

// An INT of at least 0 that lies within the text (the end counts), else npos.
size_t positionWithin(const Value& value, std::string_view text) {
    if (!isInt(value) || value.intValue() < 0) return kNpos;
    auto pos = static_cast<size_t>(value.intValue());
    return pos <= text.size() ? pos : kNpos;
}

// Bytes from `pos` covered by `length`: a negative length, or one that reaches
// past the end, covers the rest of the text.
size_t lengthFrom(size_t pos, int32_t length, std::string_view text) {
    size_t rest = text.size() - pos;
    return (length < 0 || static_cast<size_t>(length) > rest) ? rest : static_cast<size_t>(length);
}

// A new STRING of `size` bytes that `fill` writes, made at its length at
// once: no text built elsewhere first and copied. A result longer than a
// string may be is refused as making one from text is (Value.h).
template <typename Fill>
Value filledText(size_t size, Fill fill) {
    if (size > StringRep::kMaxSize) throw std::length_error("string too long");
    Value text;
    if (size <= 1) { // the shared empty and one-byte texts
        char byte = 0;
        fill(&byte);
        text.setString(std::string_view(&byte, size));
    } else {
        fill(text.setStringToFill(size));
    }
    return text;
}

char* copied(char* out, std::string_view text) {
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// `text` with `count` bytes at `pos` replaced by `insertion`, built in one pass.
Value spliced(std::string_view text, size_t pos, size_t count, std::string_view insertion) {
    return filledText(text.size() - count + insertion.size(), [&](char* out) {
        out = copied(out, text.substr(0, pos));
        out = copied(out, insertion);
        copied(out, text.substr(pos + count));
    });
}

Outcome substr(const Value& receiver, MethodArgs args, Value& result) {
    if (args.size() != 1 && args.size() != 2) return Outcome::WrongCount;
    if (!isInt(args[0]) || args[0].intValue() < 0) return Outcome::Done;
    size_t length = kNpos;
    if (args.size() == 2) {
        if (!isInt(args[1]) || args[1].intValue() < 0) return Outcome::Done;
        length = static_cast<size_t>(args[1].intValue());
    }
    std::string_view text = receiver.str();
    auto pos = static_cast<size_t>(args[0].intValue());
    // A start past the end gives the empty string, as a start at the end does.
    result = Value(pos >= text.size() ? std::string_view() : text.substr(pos, length));
    return Outcome::Done;
}

// find and rfind: a second argument that is not an INT is ignored, so the
// search covers the whole string as without it.
Outcome find(const Value& receiver, MethodArgs args, Value& result) {
    if (args.size() != 1 && args.size() != 2) return Outcome::WrongCount;
    size_t found = kNpos;
    if (isString(args[0])) {
        size_t start = (args.size() == 2 && isInt(args[1])) ? searchStart(args[1].intValue()) : 0;
        found = receiver.str().find(args[0].str(), start);
    }
    result = position(found);
    return Outcome::Done;
}

Outcome rfind(const Value& receiver, MethodArgs args, Value& result) {
    if (args.size() != 1 && args.size() != 2) return Outcome::WrongCount;
    size_t found = kNpos;
    if (isString(args[0])) {
        size_t start = (args.size() == 2 && isInt(args[1])) ? searchStart(args[1].intValue()) : kNpos;
        found = receiver.str().rfind(args[0].str(), start);
    }
    result = position(found);
    return Outcome::Done;
}

// Every occurrence of `old`, left to right and without overlap, becomes
// `replacement`; inserted text is never searched again. An empty `old` would
// match everywhere without progress, so it leaves the text unchanged.
Value replacedAll(const Value& receiver, std::string_view old, std::string_view replacement) {
    std::string_view text = receiver.str();
    if (old.empty()) return unchangedCopy(receiver);
    size_t first = text.find(old);
    if (first == kNpos) return unchangedCopy(receiver);
    auto fill = [&](char* out) {
        size_t from = 0;
        for (size_t at = first; at != kNpos; at = text.find(old, from)) {
            out = copied(out, text.substr(from, at - from));
            out = copied(out, replacement);
            from = at + old.size();
        }
        return copied(out, text.substr(from));
    };
    if (replacement.size() <= old.size()) {
        // No longer than the text: written at once into room for the text,
        // then cut to its length.
        Value result;
        char* start = result.setStringToFill(text.size());
        result.shortenFilledString(static_cast<size_t>(fill(start) - start));
        return result;
    }
    // Longer: the matches are counted first, so that the result is made
    // once at its length.
    size_t count = 0;
    for (size_t at = first; at != kNpos; at = text.find(old, at + old.size())) ++count;
    return filledText(text.size() - count * old.size() + count * replacement.size(), fill);
}

Outcome replace(const Value& receiver, MethodArgs args, Value& result) {
    if (args.size() == 2) {
        if (isString(args[0]) && isString(args[1]))
            result = replacedAll(receiver, args[0].str(), args[1].str());
        return Outcome::Done;
    }
    if (args.size() != 3) return Outcome::WrongCount;
    if (!isInt(args[0]) || !isInt(args[1]) || !isString(args[2])) return Outcome::Done;
    std::string_view text = receiver.str();
    // A negative start, or one past the end, leaves the text unchanged.
    size_t pos = positionWithin(args[0], text);
    if (pos == kNpos) {
        result = unchangedCopy(receiver);
        return Outcome::Done;
    }
    result = spliced(text, pos, lengthFrom(pos, args[1].intValue(), text), args[2].str());
    return Outcome::Done;
}

// The pieces between separators, empty ones included. An empty separator
// would never advance, so it gives one piece holding the whole string.
Outcome split(const Value& receiver, MethodArgs args, Value& result) {
    if (args.size() != 1) return Outcome::WrongCount;
    if (!isString(args[0])) return Outcome::Done;
    Value pieces = Value::makeArray(0);
    ArrayStorage* storage = pieces.array();
    if (!storage) return Outcome::Done;
    std::string_view text = receiver.str();
    std::string_view separator = args[0].str();
    // Counted first, so the array is allocated once at its final size: no
    // growth, and no peak of twice the pieces while it grows.
    size_t count = 1;
    if (!separator.empty()) {
        for (size_t at = text.find(separator); at != kNpos; at = text.find(separator, at + separator.size()))
            ++count;
    }
    storage->items.reserve(count);
    size_t from = 0;
    if (!separator.empty()) {
        for (size_t at = text.find(separator); at != kNpos; at = text.find(separator, from)) {
            storage->items.emplace_back(text.substr(from, at - from));
            from = at + separator.size();
        }
    }
    storage->items.emplace_back(text.substr(from));
    result = std::move(pieces);
    return Outcome::Done;
}

Outcome size(const Value& receiver, MethodArgs args, Value& result) {
    if (!isNoArgument(args)) return Outcome::WrongCount;
    result = Value::integer(static_cast<int32_t>(receiver.str().size()));
    return Outcome::Done;
}

// Inserts only for a position within the text (the end included) and a STRING
// text; otherwise the result is the unchanged copy.
Outcome insert(const Value& receiver, MethodArgs args, Value& result) {
    if (args.size() != 2) return Outcome::WrongCount;
    std::string_view text = receiver.str();
    size_t pos = positionWithin(args[0], text);
    if (pos == kNpos || !isString(args[1]))
        result = unchangedCopy(receiver);
    else
        result = spliced(text, pos, 0, args[1].str());
    return Outcome::Done;
}

// Removes only for a position within the text and an INT length; otherwise
// the result is the unchanged copy.
Outcome erase(const Value& receiver, MethodArgs args, Value& result) {
    if (args.size() != 2) return Outcome::WrongCount;
    std::string_view text = receiver.str();
    size_t pos = positionWithin(args[0], text);
    if (pos == kNpos || !isInt(args[1]))
        result = unchangedCopy(receiver);
    else
        result = spliced(text, pos, lengthFrom(pos, args[1].intValue(), text), {});
    return Outcome::Done;
}

Value trimmed(const Value& receiver, bool leading, bool trailing) {
    std::string_view text = receiver.str();
    if (leading) {
        size_t first = text.find_first_not_of(kWhitespace);
        text.remove_prefix(first == kNpos ? text.size() : first);
    }
    if (trailing) {
        size_t last = text.find_last_not_of(kWhitespace);
        text = text.substr(0, last == kNpos ? 0 : last + 1);
    }
    return Value(text);
}

Outcome trim(const Value& receiver, MethodArgs args, Value& result) {
    if (!isNoArgument(args)) return Outcome::WrongCount;
    result = trimmed(receiver, true, true);
    return Outcome::Done;
}

Outcome ltrim(const Value& receiver, MethodArgs args, Value& result) {
    if (!isNoArgument(args)) return Outcome::WrongCount;
    result = trimmed(receiver, true, false);
    return Outcome::Done;
}

Outcome rtrim(const Value& receiver, MethodArgs args, Value& result) {
    if (!isNoArgument(args)) return Outcome::WrongCount;
    result = trimmed(receiver, false, true);
    return Outcome::Done;
}

// Changes only the ASCII letters from `first` to `last` by `shift`; every
// other byte, those of 128 and above included, is copied as it is.
Value withLettersShifted(const Value& receiver, char first, char last, int shift) {
    Value copy(receiver.str());
    char* bytes = copy.mutableStringData();
    size_t count = receiver.str().size();
    for (size_t i = 0; i < count; ++i)
        if (bytes[i] >= first && bytes[i] <= last) bytes[i] = static_cast<char>(bytes[i] + shift);
    return copy;
}

Outcome lower(const Value& receiver, MethodArgs args, Value& result) {
    if (!isNoArgument(args)) return Outcome::WrongCount;
    result = withLettersShifted(receiver, 'A', 'Z', 'a' - 'A');
    return Outcome::Done;
}

Outcome upper(const Value& receiver, MethodArgs args, Value& result) {
    if (!isNoArgument(args)) return Outcome::WrongCount;
    result = withLettersShifted(receiver, 'a', 'z', 'A' - 'a');
    return Outcome::Done;
}

constexpr MethodRow kStringMethods[] = {
    {MethodCode::substr, substr, "substr() arguments number error\r\n"},
    {MethodCode::find, find, "find() arguments number error\r\n"},
    {MethodCode::rfind, rfind, "rfind() arguments number error\r\n"},
    {MethodCode::replace, replace, "replace() arguments number error\r\n"},
    {MethodCode::split, split, "split() arguments number error\r\n"},
    {MethodCode::size, size, "size() arguments number error\r\n"},
    {MethodCode::insert, insert, "insert() arguments number error\r\n"},
    {MethodCode::erase, erase, "erase() arguments number error\r\n"},
    {MethodCode::trim, trim, "trim() arguments number error\r\n"},
    {MethodCode::ltrim, ltrim, "ltrim() arguments number error\r\n"},
    {MethodCode::rtrim, rtrim, "rtrim() arguments number error\r\n"},
    {MethodCode::lower, lower, "lower() arguments number error\r\n"},
    {MethodCode::upper, upper, "upper() arguments number error\r\n"},
};
constexpr MethodIndex kStringIndex(kStringMethods);

} // namespace

const MethodRow* Lib_String::row(MethodCode code) { return kStringIndex.find(code); }

// The length and the positions of a text.
bool Lib_String::readsNumber(MethodCode code) {
    return code == MethodCode::size || code == MethodCode::find || code == MethodCode::rfind;
}

bool Lib_String::invoke(std::string_view name, MethodCode code, const Value& receiver, MethodArgs args,
                        Value& result) {
    return dispatch(kStringIndex, name, code, receiver, args, result);
}

} // namespace vorn
