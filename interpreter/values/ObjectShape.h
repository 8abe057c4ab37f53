// The layout of objects: which members an object has, in the order its class
// body made them, and for each whether it is a method or a field. Objects made
// by one class body in the same way share one shape, so a member is found at
// the same place in each of them; a method is held once by the shape instead
// of by every object, and a field's value sits in the object's slot of that
// number (DictStorage::slot).
//
// Shapes form a tree: the empty root, and for each shape the shapes made by
// adding one more member to it. They are shared by every thread and never
// freed; their number is bounded, and an object that would need a shape
// beyond the bound keeps its members in its dictionary instead.
#pragma once

#include "values/Value.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace vorn {

class ObjectShape {
public:
    struct Member {
        Value key;             // the member's name, an interned STRING
        const StringRep* name; // its text, which identifies it
        bool isMethod;
        Value method;          // a method's value (a HANDLE marked as member)
        uint32_t slot;         // a field's slot number
    };

    // The shape of an object without members.
    static const ObjectShape* root();

    // This shape with the method `definition` added under `key` (an interned
    // name), or null when this shape has a member of that name or no more
    // shapes may be made.
    const ObjectShape* withMethod(const Value& key, const void* definition) const {
        return withMember(key, definition);
    }
    // withMethod when the method `definition` was the member added to this
    // shape last time (a definition always has the same name), else null.
    const ObjectShape* withKnownMethod(const void* definition) const {
        const Transition* last = lastTransition_.load(std::memory_order_acquire);
        return last && last->definition == definition ? last->next : nullptr;
    }
    // This shape with a field added under `key`, or null as withMethod.
    const ObjectShape* withField(const Value& key) const { return withMember(key, nullptr); }

    // The position of the member whose name is the interned text `name`, or -1.
    int find(const StringRep* name) const {
        for (size_t i = 0; i < members_.size(); ++i)
            if (members_[i].name == name) return static_cast<int>(i);
        return -1;
    }
    // The position of the member named `text`, or -1.
    int findText(std::string_view text) const;

    const std::vector<Member>& members() const { return members_; }
    uint32_t slotCount() const { return slotCount_; }

    ObjectShape(const ObjectShape&) = delete;
    ObjectShape& operator=(const ObjectShape&) = delete;

private:
    // A shape made from this one: the member added, and the shape it gives.
    struct Transition {
        const StringRep* name;
        const void* definition; // null for a field
        const ObjectShape* next;
    };

    ObjectShape() = default;
    const ObjectShape* withMember(const Value& key, const void* definition) const {
        const Transition* last = lastTransition_.load(std::memory_order_acquire);
        if (last && last->name == key.permanentText() && last->definition == definition) return last->next;
        return findTransition(key, definition);
    }
    const ObjectShape* findTransition(const Value& key, const void* definition) const;

    std::vector<Member> members_;
    uint32_t slotCount_ = 0;
    // Guarded by the shapes' lock; the transitions and shapes they name are
    // never changed once published.
    mutable std::vector<std::unique_ptr<Transition>> transitions_;
    mutable std::vector<std::unique_ptr<ObjectShape>> children_;
    // The transition taken last, read without the lock.
    mutable std::atomic<const Transition*> lastTransition_{nullptr};
};

} // namespace vorn
