// A re-entrant lock that remembers its owner: the owning thread may enter it
// again and must leave it as often as it entered. Leaving a lock that the
// calling thread does not hold changes nothing.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace vorn {

class ReentrantLock {
public:
    void enter();
    void leave();

private:
    std::mutex guard_;
    std::condition_variable released_;
    std::thread::id owner_;
    uint64_t depth_ = 0;
};

} // namespace vorn
