/*
 * Hands out nodes of one fixed size for one container: take reuses the free list, else carves
 * downwards from the newest block, adding a block when carving reaches its header. give pushes a
 * node onto the free list, but the return of the last live node releases every block. The first
 * eligible take fixes the node size, and other sizes go to the general allocator.
 */
#include "values/EntryArena.h"

#include <algorithm>
#include <new>

namespace vorn {

namespace {
constexpr size_t kMinBlockNodes = 2;
}

void EntryArena::expect(size_t count) {
    if (blocks_ || count == 0) return;
    // Only the first block is sized here; addBlock still caps its node count to what fits in
    // kBlockBytes.
    firstBlockNodes_ = static_cast<uint32_t>(std::min<size_t>(count, kBlockBytes));
}

// Nodes of one size, aligned no more than a block header, come from the
// blocks; the first node taken decides the size.
bool EntryArena::servesSize(size_t size, size_t alignment) {
#ifdef VORN_SANITIZED
    (void)size;
    (void)alignment;
    return false;
#else
    if (alignment > kHeaderBytes || kHeaderBytes % alignment != 0) return false;
    if (size == nodeBytes_) return true;
    if (nodeBytes_ != 0) return false;
    // A node too small to hold the free-list link, or too big for two nodes per block, is served
    // by the general allocator.
    if (size < sizeof(FreeNode) || size > (kBlockBytes - kHeaderBytes) / kMinBlockNodes) return false;
    nodeBytes_ = static_cast<uint32_t>(size);
    return true;
#endif
}

void* EntryArena::take(size_t size, size_t alignment) {
    if (!servesSize(size, alignment)) return ::operator new(size);
    void* node;
    if (free_) {
        node = free_;
        free_ = free_->next;
    } else {
        // A block is used up once carving reaches the end of its header.
        if (!blocks_ || carve_ == reinterpret_cast<char*>(blocks_) + kHeaderBytes) addBlock();
        carve_ -= nodeBytes_;
        node = carve_;
    }
    ++live_;
    return node;
}

void EntryArena::give(void* node, size_t size, size_t alignment) {
    if (size != nodeBytes_ || nodeBytes_ == 0 || alignment > kHeaderBytes) {
        ::operator delete(node, size);
        return;
    }
    if (--live_ == 0) {
        releaseBlocks();
        return;
    }
    auto* freed = static_cast<FreeNode*>(node);
    freed->next = free_;
    free_ = freed;
}

// Called when every node of the blocks is in use: the container grows by half
// of what it holds.
void EntryArena::addBlock() {
    // For example, 40 live nodes give a 20-node block, and 3 live nodes give 2.
    size_t nodes = std::max(kMinBlockNodes, live_ / 2);
    if (!blocks_ && firstBlockNodes_ != 0) nodes = std::max<size_t>(firstBlockNodes_, 1);
    nodes = std::min(nodes, (kBlockBytes - kHeaderBytes) / nodeBytes_);
    size_t bytes = kHeaderBytes + nodes * nodeBytes_;
    auto* block = static_cast<Block*>(::operator new(bytes));
    block->next = blocks_;
    blocks_ = block;
    carve_ = reinterpret_cast<char*>(block) + bytes;
}

void EntryArena::releaseBlocks() {
    while (blocks_) {
        Block* older = blocks_->next;
        ::operator delete(blocks_);
        blocks_ = older;
    }
    free_ = nullptr;
    carve_ = nullptr;
    firstBlockNodes_ = 0;
}

} // namespace vorn
