// Native stack management. Scripts recurse on the native stack (one nest of
// evaluator frames per script call), so the interpreter runs them on a thread
// with a large stack and checks, at every script call, that a safety margin is
// left; past it the call reports a runtime error instead of crashing.
#pragma once

#include <cstddef>
#include <functional>

namespace vorn {

// The stack size of interpreter threads.
constexpr size_t kInterpreterStackBytes = size_t(1) << 30;

// Runs `body` on a new thread with a stack of `stackBytes` and waits for it.
// Falls back to running it on the calling thread if no such thread can start.
void runWithLargeStack(size_t stackBytes, const std::function<void()>& body);

// Starts `body` on a new detached thread with a stack of `stackBytes`; false
// when the thread cannot be started.
bool startDetachedThread(size_t stackBytes, std::function<void()> body);

// True when the current thread's stack is nearly used up.
bool nativeStackNearlyExhausted();

} // namespace vorn
