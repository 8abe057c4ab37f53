#include "values/ObjectShape.h"

#include <mutex>

namespace vorn {
namespace {

// Shapes beyond this many (a program that makes a great many layouts) are
// not made; their objects keep their members in their dictionaries.
constexpr size_t kMaxShapes = 1u << 16;
// Members beyond this many are looked up faster in a dictionary.
constexpr size_t kMaxMembers = 32;

std::mutex& shapesLock() {
    static std::mutex* lock = new std::mutex();
    return *lock;
}

size_t gShapeCount = 1; // guarded by shapesLock

} // namespace

const ObjectShape* ObjectShape::root() {
    static const ObjectShape* empty = new ObjectShape();
    return empty;
}

int ObjectShape::findText(std::string_view text) const {
    for (size_t i = 0; i < members_.size(); ++i)
        if (members_[i].name->view() == text) return static_cast<int>(i);
    return -1;
}

const ObjectShape* ObjectShape::findTransition(const Value& key, const void* definition) const {
    const StringRep* name = key.permanentText();
    if (!name || find(name) >= 0 || members_.size() >= kMaxMembers) return nullptr;
    std::lock_guard<std::mutex> guard(shapesLock());
    for (const auto& transition : transitions_) {
        if (transition->name == name && transition->definition == definition) {
            lastTransition_.store(transition.get(), std::memory_order_release);
            return transition->next;
        }
    }
    if (gShapeCount >= kMaxShapes) return nullptr;
    ++gShapeCount;
    std::unique_ptr<ObjectShape> next(new ObjectShape());
    next->members_.reserve(members_.size() + 1);
    next->members_ = members_;
    Member added{key, name, definition != nullptr, Value(), slotCount_};
    if (definition) {
        added.method = Value::handle(const_cast<void*>(definition), HandleKind::Function);
        added.method.setFuncType(FuncType::Member);
    }
    next->members_.push_back(std::move(added));
    next->slotCount_ = slotCount_ + (definition ? 0 : 1);
    transitions_.push_back(std::make_unique<Transition>(Transition{name, definition, next.get()}));
    children_.push_back(std::move(next));
    lastTransition_.store(transitions_.back().get(), std::memory_order_release);
    return transitions_.back()->next;
}

} // namespace vorn
