// The owner of every syntax node of one program. A program has millions of
// small nodes that all live until the program is done, so they are placed one
// after another in large blocks instead of being allocated one by one, and
// they are destroyed together with the pool.
#pragma once

#include "parser/SyntaxNode.h"

#include <cstddef>
#include <deque>
#include <new>
#include <vector>

namespace vorn {

class NodePool {
  public:
    NodePool() = default;
    ~NodePool();
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    template <class T = SyntaxNode> T* make(NodeKind kind, Token token) {
        static_assert(alignof(T) <= kAlignment);
        void* place = allocate(sizeof(T));
        nodes_.push_back(nullptr); // before constructing, so a node is never left unlisted
        T* node = new (place) T(kind, std::move(token));
        nodes_.back() = node;
        return node;
    }
    size_t size() const { return nodes_.size(); }
    // Every node, in order of creation.
    const std::deque<SyntaxNode*>& nodes() const { return nodes_; }

  private:
    static constexpr size_t kAlignment = 8; // enough for every node kind
    struct Block {
        void* memory;
        size_t bytes;
    };

    void* allocate(size_t bytes);

    std::deque<SyntaxNode*> nodes_; // in order of creation, for destruction
    std::vector<Block> blocks_;
    std::byte* free_ = nullptr; // the unused end of the newest block
    size_t freeBytes_ = 0;
};

} // namespace vorn
