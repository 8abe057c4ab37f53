#include "values/LiveHandles.h"

#include "values/FastPaths.h"
#include "values/RefCounted.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace vorn::liveHandles {
namespace {

struct Registry {
    std::mutex lock;
    std::unordered_map<const void*, HandleKind> open;

    // The handles last found open are remembered, so that a script using a
    // few handles over and over skips the map; each is forgotten when it is
    // closed or its address reused.
    struct Recent {
        const void* object = nullptr;
        HandleKind kind = HandleKind::Raw;
    };
    static constexpr size_t kRecent = 8; // the hash below keeps 3 bits
    Recent recent[kRecent];
    Recent& recentSlot(const void* object) {
        // Neighbouring allocations spread over the slots.
        auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
        return recent[(bits * 0x9E3779B97F4A7C15ull) >> 61];
    }
};

Registry& registry() {
    static Registry* instance = new Registry; // never destroyed: threads may outlive main's exit
    return *instance;
}

bool threadsStarted() {
    return gScriptThreadsStarted.load(std::memory_order_relaxed);
}

// The lock is needed only once script threads exist: before that, the one
// thread that runs scripts is the only one to open, check and close handles.
class RegistryLock {
  public:
    explicit RegistryLock(Registry& r) : registry_(r), locked_(threadsStarted()) {
        if (locked_) registry_.lock.lock();
    }
    ~RegistryLock() {
        if (locked_) registry_.lock.unlock();
    }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;

  private:
    Registry& registry_;
    bool locked_;
};

} // namespace

void add(const void* object, HandleKind kind) {
    Registry& r = registry();
    RegistryLock guard(r);
    r.open[object] = kind;
    r.recentSlot(object) = {};
}

bool contains(const void* object, HandleKind kind) {
    Registry& r = registry();
    RegistryLock guard(r);
    Registry::Recent& slot = r.recentSlot(object);
    if (slot.object == object && slot.kind == kind && fastPaths()) return true;
    auto found = r.open.find(object);
    if (found == r.open.end() || found->second != kind) return false;
    slot = {object, kind};
    return true;
}

bool remove(const void* object, HandleKind kind) {
    Registry& r = registry();
    RegistryLock guard(r);
    auto found = r.open.find(object);
    if (found == r.open.end() || found->second != kind) return false;
    r.open.erase(found);
    r.recentSlot(object) = {};
    return true;
}

} // namespace vorn::liveHandles
