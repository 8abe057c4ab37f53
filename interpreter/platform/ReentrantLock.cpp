#include "platform/ReentrantLock.h"

namespace vorn {

void ReentrantLock::enter() {
    std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(guard_);
    if (depth_ > 0 && owner_ == self) {
        ++depth_;
        return;
    }
    released_.wait(lock, [this] { return depth_ == 0; });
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
