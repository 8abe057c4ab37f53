/*
 * Evaluates a chain of + so that a string result is built in one allocation. Until a string meets
 * a text operand, add folds each operand into head_ through applyBinary. After that, text_ is set
 * and each operand becomes a Piece, either a string or digits written for a number, while size_
 * sums their lengths. finish or appendTo then checks the total against StringRep::kMaxSize, copies
 * every piece into a single buffer and destroys the pieces.
 */
#include "values/Concatenation.h"

#include "values/Operators.h"

#include <cstring>
#include <stdexcept>

namespace vorn {

bool Concatenation::add(Value&& operand) {
    if (text_) {
        if (hasText(operand)) {
            gather(std::move(operand));
            return true;
        }
        // A non-text operand after text mode began is an error. The pieces are destroyed, and
        // head_ is cleared and given the OperandError signal.
        dropPieces();
        text_ = false;
        head_.reset();
        head_.setSignal(ControlSignal::OperandError);
        return false;
    }
    // Text mode starts only when one side is a string and hasText holds for both. For example, 1 +
    // 2 takes the applyBinary path.
    if ((head_.is(ValueType::String) || operand.is(ValueType::String)) && hasText(head_) && hasText(operand)) {
        text_ = true;
        gather(std::move(head_));
        head_.reset();
        gather(std::move(operand));
        return true;
    }
    // head_ is both the left operand and the result. Only OperandError stops the chain.
    applyBinary(TokenKind::Plus, head_, operand, head_);
    return head_.signal() != ControlSignal::OperandError;
}

void Concatenation::gather(Value&& operand) {
    Piece* next;
    // The first kInlinePieces pieces are built in inline storage and the rest in more_. A
    // non-string operand gets an empty Piece whose digits are filled in below.
    if (count_ < kInlinePieces)
        next = operand.is(ValueType::String) ? new (&inlinePieces()[count_]) Piece(std::move(operand))
                                             : new (&inlinePieces()[count_]) Piece();
    else
        next = operand.is(ValueType::String) ? &more_.emplace_back(std::move(operand)) : &more_.emplace_back();
    ++count_;
    size_t length;
    if (next->text.is(ValueType::String)) {
        length = next->text.str().size();
    } else {
        // Anything that is not an int is written as a float.
        char* end = operand.is(ValueType::Int) ? writeIntText(next->digits, operand.intValue())
                                               : writeFloatText(next->digits, operand.floatValue());
        next->digitCount = static_cast<uint8_t>(end - next->digits);
        length = next->digitCount;
    }
    // Subtracting instead of adding keeps size_ + length from overflowing. Once this trips, size_
    // stops growing and checkSize throws later.
    if (length > StringRep::kMaxSize - size_)
        tooLong_ = true;
    else
        size_ += length;
}

void Concatenation::checkSize(size_t start) const {
    // start is the number of bytes already in the target, checked the same overflow-free way.
    if (tooLong_ || size_ > StringRep::kMaxSize - start) throw std::length_error("string too long");
}

void Concatenation::copyPieces(char* out) {
    for (size_t i = 0; i < count_; ++i) {
        std::string_view text = piece(i).view();
        if (text.empty()) continue;
        std::memcpy(out, text.data(), text.size());
        out += text.size();
    }
}

void Concatenation::dropPieces() {
    // Only the inline slots that were constructed are destroyed by hand. more_ holds pieces only
    // when count_ passed kInlinePieces.
    size_t inlineCount = count_ < kInlinePieces ? count_ : kInlinePieces;
    for (size_t i = 0; i < inlineCount; ++i) inlinePieces()[i].~Piece();
    if (count_ > kInlinePieces) more_.clear();
    count_ = 0;
    size_ = 0;
    tooLong_ = false;
}

void Concatenation::finish(Value& result) {
    if (!text_) {
        result = std::move(head_);
        return;
    }
    checkSize(0);
    if (size_ <= 1) { // the shared empty and one-byte texts
        char byte = 0;
        copyPieces(&byte);
        result.setString(std::string_view(&byte, size_));
    } else {
        copyPieces(result.setStringToFill(size_));
    }
    // Attributes and any signal that head_ carried are cleared.
    result.clearAttrs();
    result.setSignal(ControlSignal::None);
    dropPieces();
}

void Concatenation::appendTo(Value& target) {
    // Checking before extending leaves target unchanged when the total would be too long.
    checkSize(target.str().size());
    if (size_ > 0) copyPieces(target.extendString(size_));
    dropPieces();
}

} // namespace vorn
