/*
 * Runs code on pthreads with a chosen stack size and computes how far down the current thread's
 * stack may go. The body is moved to the heap so that the new thread owns it. threadEntry frees it
 * after the body returns, and startThread frees it only when the thread never started.
 */
#include "platform/Stack.h"

#include <pthread.h>

#include <cstdint>
#include <memory>

namespace vorn {
namespace {

void* threadEntry(void* argument) {
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(argument));
    (*body)();
    return nullptr;
}

bool startThread(size_t stackBytes, std::function<void()> body, pthread_t& thread) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    // A size the system refuses leaves the default stack size, because the result is not checked.
    pthread_attr_setstacksize(&attributes, stackBytes);
    auto* heapBody = new std::function<void()>(std::move(body));
    bool started = pthread_create(&thread, &attributes, threadEntry, heapBody) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) delete heapBody;
    return started;
}

} // namespace

void runWithLargeStack(size_t stackBytes, const std::function<void()>& body) {
    pthread_t thread;
    if (!startThread(stackBytes, body, thread)) {
        // Without a new thread, the body runs on the caller's own stack.
        body();
        return;
    }
    pthread_join(thread, nullptr);
}

bool startDetachedThread(size_t stackBytes, std::function<void()> body) {
    pthread_t thread;
    if (!startThread(stackBytes, std::move(body), thread)) return false;
    pthread_detach(thread);
    return true;
}

uintptr_t nativeStackLimit() {
    pthread_attr_t attributes;
    // 0 means the limit is unknown.
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    void* low = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attributes, &low, &size);
    pthread_attr_destroy(&attributes);
    // Keep a margin for built-ins that recurse after the check (rendering,
    // copying) and for the larger frames of sanitised builds.
    size_t margin = size / 8;
    // For a 16 MiB stack the margin is 2 MiB. For 1 MiB an eighth is 128 KiB, below 256 KiB, so
    // half (512 KiB) is kept instead.
    if (margin < (size_t(256) << 10)) margin = size / 2;
    return reinterpret_cast<uintptr_t>(low) + margin;
}

} // namespace vorn
