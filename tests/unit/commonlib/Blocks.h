// Building argument blocks for the helper library's exports and reading the
// blocks they return, each freed by the library's own delete_params.
#pragma once

#include "vorn_commonlib.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorn::test {

struct BlockDeleter {
    void operator()(ParamBlock* block) const { delete_params(block); }
};
using Block = std::unique_ptr<ParamBlock, BlockDeleter>;

using Slot = std::variant<long long, double, std::string, void*>;

// A block holding `slots` in order.
inline Block makeBlock(const std::vector<Slot>& slots) {
    Block block(create_params(static_cast<int>(slots.size())));
    for (const Slot& slot : slots) {
        if (auto* integer = std::get_if<long long>(&slot)) add_int(block.get(), *integer);
        if (auto* number = std::get_if<double>(&slot)) add_double(block.get(), *number);
        if (auto* text = std::get_if<std::string>(&slot))
            add_string(block.get(), text->data(), static_cast<long long>(text->size()));
        if (auto* pointer = std::get_if<void*>(&slot)) add_ptr(block.get(), *pointer);
    }
    return block;
}

inline Block makeBlock(std::string_view text) {
    return makeBlock(std::vector<Slot>{std::string(text)});
}

// Slot `index` of a string slot as its `size` bytes.
inline std::string stringAt(const ParamBlock* block, int index) {
    const ParamItem& item = block->items[index];
    if (item.kind != VORN_SLOT_STRING) return "<not a string>";
    return std::string(static_cast<const char*>(item.data), static_cast<size_t>(item.size));
}

inline long long intAt(const ParamBlock* block, int index) {
    const ParamItem& item = block->items[index];
    if (item.kind != VORN_SLOT_INT) return -999999;
    long long value;
    std::memcpy(&value, item.data, sizeof value);
    return value;
}

// Calls `function` with a block of the one string `text`; the single string
// it returns, or "<null>" for no result block.
inline std::string callWithText(ParamBlock* (*function)(ParamBlock*), std::string_view text) {
    Block arguments = makeBlock(text);
    Block result(function(arguments.get()));
    if (!result) return "<null>";
    if (result->capacity != 1) return "<" + std::to_string(result->capacity) + " slots>";
    return stringAt(result.get(), 0);
}

} // namespace vorn::test
