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
        dropPieces();
        text_ = false;
        head_.reset();
        head_.setSignal(ControlSignal::OperandError);
        return false;
    }
    if ((head_.is(ValueType::String) || operand.is(ValueType::String)) && hasText(head_) && hasText(operand)) {
        text_ = true;
        gather(std::move(head_));
        head_.reset();
        gather(std::move(operand));
        return true;
    }
    applyBinary(TokenKind::Plus, head_, operand, head_);
    return head_.signal() != ControlSignal::OperandError;
}

void Concatenation::gather(Value&& operand) {
    Piece& next = count_ < kInlinePieces ? *new (&inlinePieces()[count_]) Piece() : more_.emplace_back();
    ++count_;
    if (operand.is(ValueType::String)) {
        next.text = std::move(operand);
    } else {
        char* end = operand.is(ValueType::Int) ? writeIntText(next.digits, operand.intValue())
                                               : writeFloatText(next.digits, operand.floatValue());
        next.digitCount = static_cast<uint8_t>(end - next.digits);
    }
}

// The length of the gathered texts after `start` bytes; a result longer than
// a string may be is refused as growing a string is (Value.h).
size_t Concatenation::totalSize(size_t start) {
    size_t size = start;
    for (size_t i = 0; i < count_; ++i) {
        size_t length = piece(i).view().size();
        if (length > StringRep::kMaxSize - size) throw std::length_error("string too long");
        size += length;
    }
    return size - start;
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
    for (size_t i = 0; i < count_ && i < kInlinePieces; ++i) inlinePieces()[i].~Piece();
    more_.clear();
    count_ = 0;
}

void Concatenation::finish(Value& result) {
    if (!text_) {
        result = std::move(head_);
        return;
    }
    size_t size = totalSize(0);
    if (size <= 1) { // the shared empty and one-byte texts
        char byte = 0;
        copyPieces(&byte);
        result.setString(std::string_view(&byte, size));
    } else {
        copyPieces(result.setStringToFill(size));
    }
    result.clearAttrs();
    result.setSignal(ControlSignal::None);
    dropPieces();
}

void Concatenation::appendTo(Value& target) {
    size_t added = totalSize(target.str().size());
    if (added > 0) copyPieces(target.extendString(added));
    dropPieces();
}

} // namespace vorn
