#include "platform/ReentrantLock.h"

#include "platform/ScriptTurn.h"

namespace vorn {

void ReentrantLock::enter() {
    std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(guard_);
    if (depth_ > 0 && owner_ == self) {
        ++depth_;
        return;
    }
    if (depth_ > 0) {
        // Another thread holds it: it may need the turn to run up to its
        // leave, so the turn is given up while waiting and taken again after.
        lock.unlock();
        TurnPause pause;
        lock.lock();
        released_.wait(lock, [this] { return depth_ == 0; });
        owner_ = self;
        depth_ = 1;
        lock.unlock();
        return;
    }
    owner_ = self;
    depth_ = 1;
}

void ReentrantLock::leave() {
    std::unique_lock lock(guard_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) return;
    if (--depth_ > 0) return;
    owner_ = std::thread::id();
    lock.unlock();
    released_.notify_one();
}

} // namespace vorn
