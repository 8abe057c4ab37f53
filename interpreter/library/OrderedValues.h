// Distinct values kept in key order (KeyLess) in a B+-tree: the values sit in
// leaves of up to kLeafSlots, sorted and linked in order, and inner nodes
// hold only separators and children. Compared with a tree of one node per
// value this takes a third less memory or better, walks in order through contiguous
// memory and frees whole nodes at once.
//
// Invariants: every node but the root is at least a third full; in an inner
// node, every value under children[i] is less than keys[i], which is not
// greater than any value under children[i + 1]. A value is moved between
// slots by copying its bytes (nothing in a value points into the value
// itself).
//
// A Position (leaf and slot) stays valid only until the next insertion or
// removal: both may shift values within a leaf or move them to another node.
#pragma once

#include "values/Storage.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace vorn {

class OrderedValues {
  public:
    static constexpr int kLeafSlots = 40;  // a leaf is about 1 KB
    static constexpr int kInnerSlots = 48; // children of an inner node
    static constexpr int kLeafMinimum = kLeafSlots / 3;
    static constexpr int kInnerMinimum = kInnerSlots / 3;

    struct Node {
        int count = 0; // values in a leaf, children in an inner node
    };
    struct Leaf : Node {
        Leaf* next = nullptr;
        alignas(Value) unsigned char storage[kLeafSlots * sizeof(Value)];
        Value* values() { return std::launder(reinterpret_cast<Value*>(storage)); }
    };
    // A value's place, or the end (no leaf).
    struct Position {
        Leaf* leaf = nullptr;
        int slot = 0;
        bool atEnd() const { return leaf == nullptr; }
        bool operator==(const Position&) const = default;
    };

    OrderedValues() = default;
    ~OrderedValues() { clear(); }
    OrderedValues(const OrderedValues&) = delete;
    OrderedValues& operator=(const OrderedValues&) = delete;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Position begin() const { return first_ ? Position{first_, 0} : Position{}; }
    // The position after `position`, which is not the end.
    static Position next(Position position) {
        if (position.slot + 1 < position.leaf->count) return {position.leaf, position.slot + 1};
        return position.leaf->next ? Position{position.leaf->next, 0} : Position{};
    }
    static const Value& at(Position position) { return position.leaf->values()[position.slot]; }

    // The value equal to `key`, or the end.
    Position find(const Value& key) const;
    // The first value not less than `key`, or the end.
    Position lowerBound(const Value& key) const;
    // Adds `value` unless an equal value is there; false then.
    bool insert(Value&& value);
    // Adds `value`, which is greater than every value held.
    void append(Value&& value);
    // Removes the value equal to `key`; false when there is none.
    bool erase(const Value& key);
    // Removes the value at `position`; yields the position of the value that followed it.
    Position erase(Position position);
    // Removes every value.
    void clear();

    // For tests: the number of levels (0 when empty) and whether every invariant holds.
    int height() const { return height_; }
    bool wellFormed() const;

  private:
    struct Inner;
    struct Step {
        Inner* node;
        int child;
    };
    static constexpr int kMaxDepth = 24;

    template <typename Key>
    Position lowerBoundOf(const Key& key) const;
    // The leaf where `key` belongs, with the inner nodes passed on the way.
    template <typename Key>
    Leaf* descend(const Key& key, Step* path, int& depth) const;

    void insertAt(Step* path, int depth, Leaf* leaf, int slot, Value&& value);
    void addChild(Step* path, int depth, Value&& separator, Node* child);
    // Removes the value at `slot`; the follower's position is worked out only when wanted.
    Position removeAt(Step* path, int depth, Leaf* leaf, int slot, bool wantFollower);
    // Merges the too small leaf at the end of `path` with a sibling, or evens them out.
    void rebalanceLeaf(Step* path, int depth);
    // Removes child keyIndex + 1 of path[index].node, whose separator keyIndex is already gone.
    void dropChild(Step* path, int index, int keyIndex);
    void rebalanceInner(Step* path, int index);
    void growRoot(Node* left, Value&& separator, Node* right);
    void releaseNode(Node* node, int level);
    bool wellFormedNode(const Node* node, int level, const Value* low, const Value* high, size_t& count,
                        const Leaf*& previous) const;

    // Nodes are carved from blocks of the tree's own arenas, one for each node size.
    template <typename NodeType>
    NodeType* newNode() {
        EntryArena& arena = std::is_same_v<NodeType, Leaf> ? leafArena_ : innerArena_;
        return new (arena.take(sizeof(NodeType), alignof(NodeType))) NodeType;
    }
    template <typename NodeType>
    void deleteNode(NodeType* node) {
        EntryArena& arena = std::is_same_v<NodeType, Leaf> ? leafArena_ : innerArena_;
        node->~NodeType();
        arena.give(node, sizeof(NodeType), alignof(NodeType));
    }

    EntryArena leafArena_;
    EntryArena innerArena_;
    Node* root_ = nullptr;
    Leaf* first_ = nullptr;
    Leaf* last_ = nullptr;
    size_t size_ = 0;
    int height_ = 0; // 1: the root is a leaf
};

} // namespace vorn
