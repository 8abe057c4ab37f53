/*
 * Reads typed slots out of argument blocks and builds result blocks for the exports. Every reader
 * goes through slotOfKind, which checks the block, the index and the slot's kind. The result
 * builders first check that every string fits a 32-bit size. After adding, they compare the
 * block's count with its expected number of slots and delete a block that came out short.
 */
#include "BlockIO.h"

#include <climits>
#include <cstring>

namespace vorn::commonlib {
namespace {

// The index is checked against capacity, not count. A slot of the right kind whose data is null is
// treated as absent.
const ParamItem* slotOfKind(const ParamBlock* block, int index, int32_t kind) {
    if (!block || !block->items || index < 0 || index >= block->capacity) return nullptr;
    const ParamItem& item = block->items[index];
    return (item.kind == kind && item.data) ? &item : nullptr;
}

} // namespace

std::optional<std::string_view> stringSlot(const ParamBlock* block, int index) {
    const ParamItem* item = slotOfKind(block, index, VORN_SLOT_STRING);
    if (!item || item->size < 0) return std::nullopt;
    return std::string_view(static_cast<const char*>(item->data), static_cast<size_t>(item->size));
}

std::optional<std::string_view> textSlot(const ParamBlock* block, int index) {
    std::optional<std::string_view> bytes = stringSlot(block, index);
    // With no NUL, find gives npos and substr keeps the whole view. A 4-byte "ab\0c" becomes "ab".
    if (bytes) bytes = bytes->substr(0, bytes->find('\0'));
    return bytes;
}

std::optional<long long> intSlot(const ParamBlock* block, int index) {
    const ParamItem* item = slotOfKind(block, index, VORN_SLOT_INT);
    if (!item) return std::nullopt;
    long long value;
    std::memcpy(&value, item->data, sizeof value);
    return value;
}

std::optional<std::string_view> singleTextInput(const ParamBlock* block) {
    std::optional<std::string_view> text = textSlot(block, 0);
    // Emptiness is judged on the raw bytes. So "\0x" (size 2) passes, yet yields empty text.
    if (!text || stringSlot(block, 0)->empty()) return std::nullopt;
    return text;
}

ParamBlock* integerResult(long long value) {
    ParamBlock* block = create_params(1);
    add_int(block, value);
    return block;
}

bool fitsStringSlot(size_t length) {
    return length <= static_cast<size_t>(INT32_MAX);
}

ParamBlock* stringsResult(const std::vector<std::string>& texts) {
    // The count must fit the int that create_params takes.
    if (texts.empty() || texts.size() > INT_MAX) return nullptr;
    for (const std::string& text : texts)
        if (!fitsStringSlot(text.size())) return nullptr;
    ParamBlock* block = create_params(static_cast<int>(texts.size()));
    for (const std::string& text : texts) add_string(block, text.data(), static_cast<long long>(text.size()));
    if (block && block->count == block->capacity) return block;
    delete_params(block); // out of memory for a copy: no result rather than a hole
    return nullptr;
}

ParamBlock* stringResult(std::string_view text) {
    if (!fitsStringSlot(text.size())) return nullptr;
    ParamBlock* block = create_params(1);
    add_string(block, text.data(), static_cast<long long>(text.size()));
    if (block && block->count == 1) return block;
    delete_params(block);
    return nullptr;
}

} // namespace vorn::commonlib
