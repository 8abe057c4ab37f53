#include "parser/NodePool.h"

#include "platform/PageBlocks.h"

#include <algorithm>

namespace vorn {
namespace {

// Blocks grow from small (most programs are short) to the size of a large page.
constexpr size_t kFirstBlockBytes = size_t(16) << 10;
constexpr size_t kLargestBlockBytes = size_t(2) << 20;

// Sanitised builds give every node an allocation of its own, so that the
// address sanitiser sees an access past the end of a node.
#ifdef VORN_SANITIZED
constexpr bool kBlockPerNode = true;
#else
constexpr bool kBlockPerNode = false;
#endif

void* takeBlock(size_t bytes) {
    return kBlockPerNode ? ::operator new(bytes) : allocatePageBlock(bytes);
}

void releaseBlock(void* memory, size_t bytes) {
    if (kBlockPerNode)
        ::operator delete(memory);
    else
        releasePageBlock(memory, bytes);
}

} // namespace

NodePool::~NodePool() {
    for (auto node = nodes_.rbegin(); node != nodes_.rend(); ++node)
        if (*node) (*node)->~SyntaxNode();
    for (const Block& block : blocks_)
        if (block.memory) releaseBlock(block.memory, block.bytes);
}

void* NodePool::allocate(size_t bytes) {
    bytes = (bytes + kAlignment - 1) / kAlignment * kAlignment;
    if (bytes > freeBytes_) {
        size_t blockBytes =
            blocks_.empty() ? kFirstBlockBytes : std::min(2 * blocks_.back().bytes, kLargestBlockBytes);
        blockBytes = kBlockPerNode ? bytes : std::max(blockBytes, bytes);
        Block& block = blocks_.emplace_back(Block{nullptr, blockBytes}); // listed before it is taken
        block.memory = takeBlock(blockBytes);
        free_ = static_cast<std::byte*>(block.memory);
        freeBytes_ = blockBytes;
    }
    void* place = free_;
    free_ += bytes;
    freeBytes_ -= bytes;
    return place;
}

} // namespace vorn
