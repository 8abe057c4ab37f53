#include "values/LiveHandles.h"

#include <mutex>
#include <unordered_map>

namespace vorn::liveHandles {
namespace {

struct Registry {
    std::mutex lock;
    std::unordered_map<const void*, HandleKind> open;
};

Registry& registry() {
    static Registry* instance = new Registry; // never destroyed: threads may outlive main's exit
    return *instance;
}

} // namespace

void add(const void* object, HandleKind kind) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.open[object] = kind;
}

bool contains(const void* object, HandleKind kind) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    auto found = r.open.find(object);
    return found != r.open.end() && found->second == kind;
}

bool remove(const void* object, HandleKind kind) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    auto found = r.open.find(object);
    if (found == r.open.end() || found->second != kind) return false;
    r.open.erase(found);
    return true;
}

} // namespace vorn::liveHandles
