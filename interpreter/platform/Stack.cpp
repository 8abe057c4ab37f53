#include "platform/Stack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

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

bool runOnReservedStack(size_t stackBytes, const std::function<void()>& body) {
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    stackBytes = (stackBytes + page - 1) / page * page;
    // One guard page below the stack; MAP_NORESERVE keeps a large reservation
    // from counting against memory until pages are touched.
    size_t total = stackBytes + page;
    void* memory = mmap(nullptr, total, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED) return false;
    // Deep recursion touches the stack page by page; large pages make that
    // hundreds of times fewer faults where the system offers them.
    madvise(memory, total, MADV_HUGEPAGE);
    bool ran = false;
    pthread_attr_t attributes;
    if (mprotect(memory, page, PROT_NONE) == 0 && pthread_attr_init(&attributes) == 0) {
        if (pthread_attr_setstack(&attributes, static_cast<char*>(memory) + page, stackBytes) == 0) {
            auto* heapBody = new std::function<void()>(body);
            pthread_t thread;
            ran = pthread_create(&thread, &attributes, threadEntry, heapBody) == 0;
            if (ran)
                pthread_join(thread, nullptr);
            else
                delete heapBody;
        }
        pthread_attr_destroy(&attributes);
    }
    munmap(memory, total);
    return ran;
}

size_t stackBytesLeft() {
    // The stack's low end, found once per thread.
    thread_local uintptr_t low = [] {
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) != 0) return uintptr_t(0);
        void* bottom = nullptr;
        size_t size = 0;
        pthread_attr_getstack(&attributes, &bottom, &size);
        pthread_attr_destroy(&attributes);
        return reinterpret_cast<uintptr_t>(bottom);
    }();
    auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return (low == 0 || here <= low) ? 0 : here - low;
}

uintptr_t nativeStackLimit() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    void* low = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attributes, &low, &size);
    pthread_attr_destroy(&attributes);
    // Keep a margin for built-ins that recurse after the check (rendering,
    // copying) and for the larger frames of sanitised builds.
    size_t margin = size / 8;
    if (margin < (size_t(256) << 10)) margin = size / 2;
    return reinterpret_cast<uintptr_t>(low) + margin;
}

} // namespace vorn
