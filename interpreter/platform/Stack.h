// Native stack management. Scripts recurse on the native stack (one nest of
// evaluator frames per script call), so the interpreter runs them on a thread
// with a large stack and checks, at every script call, that a safety margin is
// left; past it the call reports a runtime error instead of crashing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vorn {

// The stack size of the main interpreter's thread.
constexpr size_t kInterpreterStackBytes = size_t(1) << 30;
// The stack size of script threads: room for about 100 000 nested script
// calls, yet small enough for the C library to keep freed stacks for reuse,
// which makes a thread per connection cheap to start.
constexpr size_t kScriptThreadStackBytes = size_t(16) << 20;

// Runs `body` on a new thread with a stack of `stackBytes` and waits for it.
// Falls back to running it on the calling thread if no such thread can start.
void runWithLargeStack(size_t stackBytes, const std::function<void()>& body);

// Starts `body` on a new detached thread with a stack of `stackBytes`; false
// when no such thread can start.
bool startDetachedThread(size_t stackBytes, std::function<void()> body);

// The lowest stack address the current thread may use before it counts as
// nearly exhausted (stacks grow down on every platform we build for).
uintptr_t nativeStackLimit();

// True when the caller's frame lies below `limit`.
inline bool stackBelow(uintptr_t limit) {
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < limit;
}

} // namespace vorn
