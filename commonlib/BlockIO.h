// Reading argument blocks and making result blocks inside the library's
// exports, and the guard that keeps C++ exceptions inside the library.
#pragma once

#include "vorn_native.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::commonlib {

// Slot `index` of `block` when it holds a string: its `size` bytes. Absent for
// a null block, a slot past the capacity or a slot of another kind.
std::optional<std::string_view> stringSlot(const ParamBlock* block, int index);
// The same up to the first NUL byte (the slot read as a C string).
std::optional<std::string_view> textSlot(const ParamBlock* block, int index);
// Slot `index` when it holds an integer.
std::optional<long long> intSlot(const ParamBlock* block, int index);

// The input of the one-string exports: slot 0 as text, absent when the block
// is null or empty, slot 0 is not a string or the string is empty.
std::optional<std::string_view> singleTextInput(const ParamBlock* block);

// Whether a string of `length` bytes fits a slot, whose size is 32-bit.
bool fitsStringSlot(size_t length);

// Result blocks, made with this library's create_params. A string that does
// not fit a slot, or a copy that cannot be made, gives no block at all (the
// exports' failure result), never a block with an empty slot.
ParamBlock* integerResult(long long value);
ParamBlock* stringResult(std::string_view text);
ParamBlock* stringsResult(const std::vector<std::string>& texts);

// Runs an export's body; an exception escaping it gives no result block.
template <class Body>
ParamBlock* guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return nullptr;
    }
}

} // namespace vorn::commonlib
