/*
 * Keeps each script lock through two holders: the program's LockRegistry owns it, and a
 * process-wide table maps its address to a weak reference. findScriptLock turns that weak
 * reference into a shared one, so a thread using a lock keeps it alive after its program is
 * released.
 */
#include "values/ScriptLocks.h"

#include <unordered_map>

namespace vorn {
namespace {

struct LockTable {
    std::mutex guard;
    std::unordered_map<const void*, std::weak_ptr<ReentrantLock>> locks;
};

LockTable& lockTable() {
    static auto* table = new LockTable; // never destroyed: threads may outlive main's exit
    return *table;
}

} // namespace

LockRegistry::~LockRegistry() {
    LockTable& table = lockTable();
    std::lock_guard lock(table.guard);
    // Only the table entries are removed here. locks_ is destroyed after this body runs, and a
    // lock that a thread still holds through findScriptLock survives that.
    for (const std::shared_ptr<ReentrantLock>& owned : locks_) table.locks.erase(owned.get());
}

void* LockRegistry::create() {
    auto created = std::make_shared<ReentrantLock>();
    {
        LockTable& table = lockTable();
        std::lock_guard lock(table.guard);
        table.locks.emplace(created.get(), created);
    }
    std::lock_guard lock(guard_);
    locks_.push_back(created);
    return created.get();
}

bool LockRegistry::empty() {
    std::lock_guard lock(guard_);
    return locks_.empty();
}

std::shared_ptr<ReentrantLock> findScriptLock(const void* address) {
    LockTable& table = lockTable();
    std::lock_guard lock(table.guard);
    auto found = table.locks.find(address);
    return found == table.locks.end() ? nullptr : found->second.lock();
}

} // namespace vorn
