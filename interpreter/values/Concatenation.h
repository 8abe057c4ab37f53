// A chain of "+": `x0 + x1 + ... + xn`, applied left to right link by link
// with the operator's rules (Operators.h), except that a STRING result is
// written once, at its full length, instead of once per link: the operands'
// texts are gathered first and copied into one new buffer at the end (or
// onto the end of a string that is extended in place).
//
// Until the value so far or an operand is a STRING, the links are computed
// as the operator computes them (numbers add up, other pairs give the error
// result); from then on every operand must be a STRING, an INT or a FLOAT,
// whose text is taken as the operator writes it.
#pragma once

#include "values/NumberText.h"
#include "values/Value.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

namespace vorn {

class Concatenation {
public:
    // A chain whose first operand is `first`.
    explicit Concatenation(Value&& first) : head_(std::move(first)) {}
    // A chain that extends a STRING (appendTo): its value so far is that
    // string, whose text is not gathered.
    Concatenation() : text_(true) {}
    ~Concatenation() {
        if (count_ > 0) dropPieces();
    }
    Concatenation(const Concatenation&) = delete;
    Concatenation& operator=(const Concatenation&) = delete;

    // Applies "+" to the value so far and `operand` (taken over). False when
    // the operator gives its error result, which becomes the value so far.
    bool add(Value&& operand);

    // The chain's value: a number, a STRING made at once at its length, or
    // the error result. Without attributes or signal unless it is the error
    // result.
    void finish(Value& result);
    // Appends the gathered texts to `target`, a STRING, in place when it
    // holds its buffer alone and has room, else into one new buffer (for an
    // `extending` chain whose operands all had a text).
    void appendTo(Value& target);

private:
    // One operand's text: a STRING operand, held so that its bytes stay, or
    // a number written out.
    struct Piece {
        explicit Piece(Value&& string) : text(std::move(string)) {}
        Piece() = default;
        Value text;
        uint8_t digitCount = 0;
        char digits[kMaxFloatTextLength];
        std::string_view view() const { return digitCount ? std::string_view(digits, digitCount) : text.str(); }
    };
    static constexpr size_t kInlinePieces = 8;

    // Whether `value` has a text for "+" (a STRING, an INT or a FLOAT).
    static bool hasText(const Value& value) {
        return value.is(ValueType::String) || value.is(ValueType::Int) || value.is(ValueType::Float);
    }
    void gather(Value&& operand);
    Piece& piece(size_t i) { return i < kInlinePieces ? inlinePieces()[i] : more_[i - kInlinePieces]; }
    Piece* inlinePieces() { return std::launder(reinterpret_cast<Piece*>(inline_)); }
    // Checks that `start` bytes and the gathered texts are not longer than a
    // string may be, as growing a string checks (Value.h).
    void checkSize(size_t start) const;
    void copyPieces(char* out);
    void dropPieces();

    Value head_;        // the value so far while no STRING is involved; the error result after one
    bool text_ = false; // the value so far is the texts gathered
    bool tooLong_ = false; // the gathered texts are longer than a string may be
    size_t count_ = 0;
    size_t size_ = 0;   // the gathered texts' length in bytes
    alignas(Piece) unsigned char inline_[kInlinePieces * sizeof(Piece)];
    std::vector<Piece> more_;
};

} // namespace vorn
