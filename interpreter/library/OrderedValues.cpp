/*
 * Keeps an ordered set of Values in a B+ tree: leaves hold the values in KeyLess order and are
 * chained through next from first_ to last_, while each inner node holds count children and count
 * - 1 separators. Every value lies at or above the separator before its child and below the one
 * after it. Insert and erase first descend, recording in a fixed array of kMaxDepth steps which
 * child each inner node led to; a split then climbs that path through addChild, and an underfull
 * node climbs it through dropChild and the rebalancing methods. Values live in raw byte storage,
 * are built in place and are moved by their bytes, so every slot beyond a node's count holds no
 * value. INT keys take a numeric fast path, and wellFormed checks every rule above.
 */
#include "library/OrderedValues.h"

#include <cstring>
#include <new>
#include <utility>

namespace vorn {

// Only the first count - 1 key slots hold values; the storage is raw so that empty slots are never
// constructed or destroyed.
struct OrderedValues::Inner : Node {
    Node* children[kInnerSlots];
    alignas(Value) unsigned char storage[(kInnerSlots - 1) * sizeof(Value)];
    Value* keys() { return std::launder(reinterpret_cast<Value*>(storage)); }
};

namespace {

// Moves `count` values by their bytes; the source slots are left without a value.
void relocate(Value* to, Value* from, int count) {
    // memmove allows overlapping ranges, which the in-node shifts in both directions need.
    if (count > 0) std::memmove(static_cast<void*>(to), static_cast<const void*>(from), count * sizeof(Value));
}

template <typename T>
void moveChildren(T* to, T* from, int count) {
    if (count > 0) std::memmove(to, from, count * sizeof(T));
}

// The first of `count` sorted values not less than `key`. Without a branch on
// the outcome of each comparison: in a large set those outcomes are random.
template <typename Key>
int lowerSlot(const Value* values, int count, const Key& key) {
    if (count == 0) return 0;
    const Value* base = values;
    // Example: values [10, 20, 30, 40] and key 25: half 2 compares 20 < 25 and moves base to 30
    // with count 2; half 1 compares 30 < 25, false, and count becomes 1; the answer is slot 2.
    while (count > 1) {
        int half = count / 2;
        base = KeyLess()(base[half - 1], key) ? base + half : base;
        count -= half;
    }
    // The last comparison decides between the remaining candidate and the slot after it; key 45 in
    // the same values gives 4, one past the end.
    return static_cast<int>(base - values) + (KeyLess()(*base, key) ? 1 : 0);
}

// The first of `count` sorted values greater than `key`, likewise.
template <typename Key>
int upperSlot(const Value* values, int count, const Key& key) {
    if (count == 0) return 0;
    const Value* base = values;
    while (count > 1) {
        int half = count / 2;
        // An equal value counts as not greater, so it sends the search right: [10, 20, 30] with
        // key 20 ends at slot 2.
        base = KeyLess()(key, base[half - 1]) ? base : base + half;
        count -= half;
    }
    return static_cast<int>(base - values) + (KeyLess()(key, *base) ? 0 : 1);
}

// Asks for a whole node at once: its binary search then waits for one miss
// instead of one for each comparison in turn.
void prefetchNode(const void* node, size_t bytes) {
    // Assumes 64-byte cache lines; the prefetch is only a hint and changes no result.
    constexpr size_t kLine = 64;
    const char* start = static_cast<const char*>(node);
    for (size_t offset = 0; offset < bytes; offset += kLine) __builtin_prefetch(start + offset);
}

// INT keys, the commonest, are compared by number alone.
template <typename Use>
decltype(auto) withKey(const Value& key, Use use) {
    // The lambda is instantiated for both IntKey and Value, so KeyLess has to compare each with a
    // stored Value in both orders.
    return key.is(ValueType::Int) ? use(IntKey{key.intValue()}) : use(key);
}

} // namespace

template <typename Key>
OrderedValues::Leaf* OrderedValues::descend(const Key& key, Step* path, int& depth) const {
    depth = 0;
    Node* node = root_;
    // Levels count down from height_ to 2, one for each inner node; level 1 is the leaf.
    for (int level = height_; level > 1; --level) {
        auto* inner = static_cast<Inner*>(node);
        // The child after the last separator not greater than the key.
        int child = upperSlot(inner->keys(), inner->count - 1, key);
        // Without a path the steps are still counted in depth.
        if (path) path[depth] = {inner, child};
        ++depth;
        node = inner->children[child];
        // At level 2 the child is a leaf, so only a leaf's bytes are fetched.
        prefetchNode(node, level == 2 ? sizeof(Leaf) : sizeof(Inner));
    }
    return static_cast<Leaf*>(node);
}

OrderedValues::Position OrderedValues::find(const Value& key) const {
    if (!root_) return {};
    return withKey(key, [this](const auto& search) -> Position {
        int depth = 0;
        Leaf* leaf = descend(search, nullptr, depth);
        int slot = lowerSlot(leaf->values(), leaf->count, search);
        // lowerSlot gives a value not less than the key, so not greater either means equal.
        if (slot < leaf->count && !KeyLess()(search, leaf->values()[slot])) return {leaf, slot};
        return {};
    });
}

template <typename Key>
OrderedValues::Position OrderedValues::lowerBoundOf(const Key& key) const {
    int depth = 0;
    Leaf* leaf = descend(key, nullptr, depth);
    int slot = lowerSlot(leaf->values(), leaf->count, key);
    if (slot < leaf->count) return {leaf, slot};
    // Every value of this leaf is below the key; the next leaf's first value is at least the
    // separator that bounded this leaf from above, so it is the answer.
    return leaf->next ? Position{leaf->next, 0} : Position{};
}

OrderedValues::Position OrderedValues::lowerBound(const Value& key) const {
    if (!root_) return {};
    return withKey(key, [this](const auto& search) { return lowerBoundOf(search); });
}

// Returns false, with the set unchanged, when an equal value is already present.
bool OrderedValues::insert(Value&& value) {
    if (!root_) {
        append(std::move(value));
        return true;
    }
    Step path[kMaxDepth];
    int depth = 0;
    Leaf* leaf = nullptr;
    int slot = withKey(value, [&](const auto& search) {
        leaf = descend(search, path, depth);
        int found = lowerSlot(leaf->values(), leaf->count, search);
        // -1 marks an equal value found; otherwise the slot the new value takes.
        return (found < leaf->count && !KeyLess()(search, leaf->values()[found])) ? -1 : found;
    });
    if (slot < 0) return false;
    insertAt(path, depth, leaf, slot, std::move(value));
    return true;
}

// Never compares: the caller must pass a value greater than every value present, or the order
// breaks.
void OrderedValues::append(Value&& value) {
    if (!root_) {
        auto* leaf = newNode<Leaf>();
        new (leaf->values()) Value(std::move(value));
        leaf->count = 1;
        root_ = first_ = last_ = leaf;
        height_ = 1;
        size_ = 1;
        return;
    }
    if (last_->count < kLeafSlots) { // no split: the path is not needed
        new (last_->values() + last_->count) Value(std::move(value));
        ++last_->count;
        ++size_;
        return;
    }
    Step path[kMaxDepth];
    int depth = 0;
    Node* node = root_;
    for (int level = height_; level > 1; --level) {
        auto* inner = static_cast<Inner*>(node);
        // Along the rightmost edge every step records the last child, so a split's new sibling
        // goes after it.
        path[depth++] = {inner, inner->count - 1};
        node = inner->children[inner->count - 1];
    }
    insertAt(path, depth, last_, last_->count, std::move(value));
}

void OrderedValues::insertAt(Step* path, int depth, Leaf* leaf, int slot, Value&& value) {
    // Counted first, since both the plain insertion and the split add the value.
    ++size_;
    if (leaf->count < kLeafSlots) {
        Value* values = leaf->values();
        relocate(values + slot + 1, values + slot, leaf->count - slot);
        new (values + slot) Value(std::move(value));
        ++leaf->count;
        return;
    }
    // A full leaf splits in two halves; one filled in ascending order keeps
    // two thirds, so that a set built in order ends up mostly full.
    auto* right = newNode<Leaf>();
    right->next = leaf->next;
    leaf->next = right;
    if (last_ == leaf) last_ = right;
    // Slot kLeafSlots means the value goes after the last one; then the right leaf gets
    // kLeafMinimum values plus the new one, otherwise the leaf splits in halves.
    int keep = slot == kLeafSlots ? kLeafSlots - kLeafMinimum : kLeafSlots / 2;
    relocate(right->values(), leaf->values() + keep, kLeafSlots - keep);
    right->count = kLeafSlots - keep;
    leaf->count = keep;
    // A slot equal to keep lands at slot 0 of the right leaf.
    Leaf* target = slot < keep ? leaf : right;
    int at = slot < keep ? slot : slot - keep;
    Value* values = target->values();
    relocate(values + at + 1, values + at, target->count - at);
    new (values + at) Value(std::move(value));
    ++target->count;
    // The separator is a copy of the right leaf's first value, because the value itself stays in
    // the leaf.
    addChild(path, depth, Value(right->values()[0]), right);
}

// The only place the height grows: the old root becomes the left child of a new root with two
// children.
void OrderedValues::growRoot(Node* left, Value&& separator, Node* right) {
    auto* root = newNode<Inner>();
    root->children[0] = left;
    root->children[1] = right;
    new (root->keys()) Value(std::move(separator));
    root->count = 2;
    root_ = root;
    ++height_;
}

namespace {

// Puts `separator` at key index `at` of `inner`, and `child` right after it.
template <typename InnerNode, typename NodeType>
void placeChild(InnerNode* inner, int at, Value&& separator, NodeType* child) {
    // Example: count 3, with keys k0 and k1, and at 1: k1 moves to slot 2 and child 2 to slot 3,
    // then the separator goes to key 1 and the child to slot 2.
    Value* keys = inner->keys();
    relocate(keys + at + 1, keys + at, inner->count - 1 - at);
    new (keys + at) Value(std::move(separator));
    moveChildren(inner->children + at + 2, inner->children + at + 1, inner->count - 1 - at);
    inner->children[at + 1] = child;
    ++inner->count;
}

} // namespace

void OrderedValues::addChild(Step* path, int depth, Value&& separator, Node* child) {
    // Depth 0 means the node that split was the root.
    if (depth == 0) {
        growRoot(root_, std::move(separator), child);
        return;
    }
    Inner* parent = path[depth - 1].node;
    int at = path[depth - 1].child; // the new child goes after this one
    if (parent->count < kInnerSlots) {
        placeChild(parent, at, std::move(separator), child);
        return;
    }
    auto* right = newNode<Inner>();
    // As with leaves, a child after the last one keeps kInnerSlots - kInnerMinimum children on the
    // left; otherwise halves.
    int keep = at == kInnerSlots - 1 ? kInnerSlots - kInnerMinimum : kInnerSlots / 2;
    Value* keys = parent->keys();
    // The key between the halves goes up instead of into either: the left keeps keep children and
    // keep - 1 keys, the right gets the rest of both.
    Value promoted(std::move(keys[keep - 1]));
    relocate(right->keys(), keys + keep, kInnerSlots - 1 - keep);
    moveChildren(right->children, parent->children + keep, kInnerSlots - keep);
    right->count = kInnerSlots - keep;
    parent->count = keep;
    // The new child is placed only after the split, so its half has room.
    if (at < keep)
        placeChild(parent, at, std::move(separator), child);
    else
        placeChild(right, at - keep, std::move(separator), child);
    // The promoted key may split the parent in turn, up to a new root.
    addChild(path, depth - 1, std::move(promoted), right);
}

// Returns false when no equal value is present.
bool OrderedValues::erase(const Value& key) {
    if (!root_) return false;
    Step path[kMaxDepth];
    int depth = 0;
    Leaf* leaf = nullptr;
    int slot = withKey(key, [&](const auto& search) {
        leaf = descend(search, path, depth);
        int found = lowerSlot(leaf->values(), leaf->count, search);
        return (found < leaf->count && !KeyLess()(search, leaf->values()[found])) ? found : -1;
    });
    if (slot < 0) return false;
    removeAt(path, depth, leaf, slot, false);
    return true;
}

// Position records no path, so the tree is descended again by the value it points at; returns the
// position of the next value.
OrderedValues::Position OrderedValues::erase(Position position) {
    Step path[kMaxDepth];
    int depth = 0;
    withKey(at(position), [&](const auto& search) { descend(search, path, depth); });
    return removeAt(path, depth, position.leaf, position.slot, true);
}

OrderedValues::Position OrderedValues::removeAt(Step* path, int depth, Leaf* leaf, int slot, bool wantFollower) {
    // Released last, once the tree is whole again.
    Value removed(std::move(leaf->values()[slot]));
    Value* values = leaf->values();
    relocate(values + slot, values + slot + 1, leaf->count - slot - 1);
    --leaf->count;
    --size_;
    Position follower;
    // The follower is taken before any rebalancing, while slots still mean what they did.
    if (slot < leaf->count)
        follower = {leaf, slot};
    else if (leaf->next)
        follower = {leaf->next, 0};
    // A root leaf may hold fewer than kLeafMinimum values; only an empty one is freed, leaving an
    // empty set.
    if (depth == 0) {
        if (leaf->count == 0) {
            deleteNode(leaf);
            root_ = first_ = last_ = nullptr;
            height_ = 0;
        }
        return follower;
    }
    if (leaf->count >= kLeafMinimum) return follower;
    // With no follower wanted or none present, the end position is returned.
    if (!wantFollower || follower.atEnd()) {
        rebalanceLeaf(path, depth);
        return {};
    }
    // Rebalancing moves values between nodes: the follower is found again.
    Value following = at(follower);
    rebalanceLeaf(path, depth);
    return lowerBound(following);
}

void OrderedValues::rebalanceLeaf(Step* path, int depth) {
    Inner* parent = path[depth - 1].node;
    int child = path[depth - 1].child;
    // The leaf pairs with its left sibling, or with its right one when it is child 0.
    int keyIndex = child > 0 ? child - 1 : 0; // the separator between leaf and a sibling
    auto* left = static_cast<Leaf*>(parent->children[keyIndex]);
    auto* right = static_cast<Leaf*>(parent->children[keyIndex + 1]);
    // Both fit in one leaf: the right one is emptied into the left and freed.
    if (left->count + right->count <= kLeafSlots) {
        relocate(left->values() + left->count, right->values(), right->count);
        left->count += right->count;
        left->next = right->next;
        if (last_ == right) last_ = left;
        deleteNode(right);
        // Destroyed here because dropChild only shifts bytes over the slot.
        parent->keys()[keyIndex].~Value();
        dropChild(path, depth - 1, keyIndex);
        return;
    }
    // Enough for both: shared out evenly.
    int leftWanted = (left->count + right->count) / 2;
    if (left->count < leftWanted) {
        int moving = leftWanted - left->count;
        relocate(left->values() + left->count, right->values(), moving);
        relocate(right->values(), right->values() + moving, right->count - moving);
        left->count += moving;
        right->count -= moving;
    } else {
        int moving = left->count - leftWanted;
        relocate(right->values() + moving, right->values(), right->count);
        relocate(right->values(), left->values() + leftWanted, moving);
        left->count = leftWanted;
        right->count += moving;
    }
    // The right leaf's first value changed, so the separator is replaced by a copy of it.
    parent->keys()[keyIndex] = right->values()[0];
}

// Removes key keyIndex and child keyIndex + 1 from the node at path[index]; that key must already
// hold no value. Index 0 is the root.
void OrderedValues::dropChild(Step* path, int index, int keyIndex) {
    Inner* inner = path[index].node;
    Value* keys = inner->keys();
    // Of count - 1 keys, count - 2 - keyIndex follow the removed one: count 4 and keyIndex 1 move
    // one key.
    relocate(keys + keyIndex, keys + keyIndex + 1, inner->count - 2 - keyIndex);
    moveChildren(inner->children + keyIndex + 1, inner->children + keyIndex + 2, inner->count - 2 - keyIndex);
    --inner->count;
    if (index == 0) {
        // An inner root may drop to one child; that child becomes the root and the height shrinks.
        if (inner->count == 1) { // the root keeps a single child: that child becomes the root
            root_ = inner->children[0];
            --height_;
            deleteNode(inner);
        }
        return;
    }
    // A non-root below kInnerMinimum is fixed through its parent, which may cascade upward.
    if (inner->count < kInnerMinimum) rebalanceInner(path, index);
}

void OrderedValues::rebalanceInner(Step* path, int index) {
    Inner* parent = path[index - 1].node;
    int child = path[index - 1].child;
    // Paired with a sibling as in rebalanceLeaf.
    int keyIndex = child > 0 ? child - 1 : 0;
    auto* left = static_cast<Inner*>(parent->children[keyIndex]);
    auto* right = static_cast<Inner*>(parent->children[keyIndex + 1]);
    Value* separator = parent->keys() + keyIndex;
    if (left->count + right->count <= kInnerSlots) {
        // The separator comes down between the two halves.
        relocate(left->keys() + left->count - 1, separator, 1);
        relocate(left->keys() + left->count, right->keys(), right->count - 1);
        moveChildren(left->children + left->count, right->children, right->count);
        left->count += right->count;
        deleteNode(right);
        dropChild(path, index - 1, keyIndex);
        return;
    }
    // One child passes through the separator from the fuller sibling.
    if (left->count < right->count) {
        relocate(left->keys() + left->count - 1, separator, 1);
        left->children[left->count] = right->children[0];
        ++left->count;
        relocate(separator, right->keys(), 1);
        relocate(right->keys(), right->keys() + 1, right->count - 2);
        moveChildren(right->children, right->children + 1, right->count - 1);
        --right->count;
    } else {
        // Mirror case: room is made at right's front, the separator comes down there with left's
        // last child, and left's last key goes up.
        relocate(right->keys() + 1, right->keys(), right->count - 1);
        moveChildren(right->children + 1, right->children, right->count);
        relocate(right->keys(), separator, 1);
        right->children[0] = left->children[left->count - 1];
        ++right->count;
        relocate(separator, left->keys() + left->count - 2, 1);
        --left->count;
    }
}

void OrderedValues::clear() {
    Node* root = root_;
    int height = height_;
    // Detached first: releasing values never meets a half-freed tree.
    root_ = nullptr;
    first_ = last_ = nullptr;
    size_ = 0;
    height_ = 0;
    // The tree is released by the root and height saved before detaching.
    if (root) releaseNode(root, height);
}

// Nodes record no kind, so the level tells leaf from inner; a leaf destroys count values, an inner
// node count - 1 keys.
void OrderedValues::releaseNode(Node* node, int level) {
    if (level == 1) {
        auto* leaf = static_cast<Leaf*>(node);
        Value* values = leaf->values();
        for (int i = 0; i < leaf->count; ++i) values[i].~Value();
        deleteNode(leaf);
        return;
    }
    auto* inner = static_cast<Inner*>(node);
    Value* keys = inner->keys();
    for (int i = 0; i + 1 < inner->count; ++i) keys[i].~Value();
    for (int i = 0; i < inner->count; ++i) releaseNode(inner->children[i], level - 1);
    deleteNode(inner);
}

// previous follows the leaf chain in key order, so at the end it must be last_ and the chain must
// stop there.
bool OrderedValues::wellFormed() const {
    if (!root_) return size_ == 0 && height_ == 0 && !first_ && !last_;
    size_t count = 0;
    const Leaf* previous = nullptr;
    if (!wellFormedNode(root_, height_, nullptr, nullptr, count, previous)) return false;
    return count == size_ && previous == last_ && !last_->next;
}

bool OrderedValues::wellFormedNode(const Node* node, int level, const Value* low, const Value* high, size_t& count,
                                   const Leaf*& previous) const {
    KeyLess less;
    bool isRoot = node == root_;
    if (level == 1) {
        auto* leaf = const_cast<Leaf*>(static_cast<const Leaf*>(node));
        // A root leaf may hold from 1 to kLeafSlots values, any other leaf at least kLeafMinimum.
        if (leaf->count < (isRoot ? 1 : kLeafMinimum) || leaf->count > kLeafSlots) return false;
        if (previous ? previous->next != leaf : first_ != leaf) return false;
        previous = leaf;
        Value* values = leaf->values();
        for (int i = 0; i < leaf->count; ++i) {
            if (i > 0 && !less(values[i - 1], values[i])) return false;
            // Each value must satisfy low ≤ value < high.
            if ((low && less(values[i], *low)) || (high && !less(values[i], *high))) return false;
        }
        count += static_cast<size_t>(leaf->count);
        return true;
    }
    auto* inner = const_cast<Inner*>(static_cast<const Inner*>(node));
    // An inner root needs at least two children, since one would have been collapsed.
    if (inner->count < (isRoot ? 2 : kInnerMinimum) || inner->count > kInnerSlots) return false;
    Value* keys = inner->keys();
    for (int i = 0; i < inner->count; ++i) {
        const Value* childLow = i > 0 ? &keys[i - 1] : low;
        const Value* childHigh = i + 1 < inner->count ? &keys[i] : high;
        // Consecutive bounds must strictly increase, which also checks the separators' order.
        if (childLow && childHigh && !less(*childLow, *childHigh)) return false;
        if (!wellFormedNode(inner->children[i], level - 1, childLow, childHigh, count, previous)) return false;
    }
    return true;
}

} // namespace vorn
