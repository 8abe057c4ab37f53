// The locks scripts create with _createlock. Each program keeps the locks its
// threads created in a LockRegistry and frees them when the program is
// released. A lock is reached from its HANDLE through a process-wide table, so
// a handle that outlives its program, or one of another kind, finds nothing,
// and a lock stays alive while a thread is using it.
#pragma once

#include "platform/ReentrantLock.h"

#include <memory>
#include <mutex>
#include <vector>

namespace vorn {

class LockRegistry {
public:
    LockRegistry() = default;
    ~LockRegistry();
    LockRegistry(const LockRegistry&) = delete;
    LockRegistry& operator=(const LockRegistry&) = delete;

    // A new lock of this program; the address its HANDLE holds.
    void* create();
    // Whether the program has made no lock.
    bool empty();

private:
    std::mutex guard_;
    std::vector<std::shared_ptr<ReentrantLock>> locks_;
};

// The lock at `address` when one of a live program is there, else null.
std::shared_ptr<ReentrantLock> findScriptLock(const void* address);

} // namespace vorn
