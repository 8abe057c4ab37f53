#include "platform/Stack.h"

#include <windows.h>

#include <memory>

// The C++ run-time library ends a thread's thread-local objects through a
// thread-exit key that it makes at its first thread-local object; emulated
// thread-local storage frees their memory through a key of its own, made at
// the first access, hence earlier, and the thread library runs the keys in
// the order they were made: the objects' memory would be gone before their
// destructors ran. Registering a thread-exit call before any thread-local
// object exists makes the C++ key the first one.
extern "C" int __cxa_thread_atexit(void (*)(void*), void*, void*);
extern "C" void* __dso_handle;

namespace vorn {
namespace {

void nothingAtThreadExit(void*) {}

[[maybe_unused]] const bool threadExitKeyFirst = [] {
    __cxa_thread_atexit(nothingAtThreadExit, nullptr, &__dso_handle);
    return true;
}();

DWORD WINAPI threadEntry(void* argument) {
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(argument));
    (*body)();
    return 0;
}

// A thread whose stack of `stackBytes` is only reserved: pages are committed
// as the stack grows into them. CreateThread rather than the run-time
// library's start, which cannot take a stack past 4 GiB; the system run-time
// library (msvcrt.dll) serves such threads as well.
HANDLE startThread(size_t stackBytes, std::function<void()> body) {
    auto* heapBody = new std::function<void()>(std::move(body));
    HANDLE thread = CreateThread(nullptr, stackBytes, threadEntry, heapBody, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) delete heapBody;
    return thread;
}

void waitAndClose(HANDLE thread) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

// The lowest address of the calling thread's stack reservation and its size.
void currentStack(uintptr_t& low, size_t& size) {
    MEMORY_BASIC_INFORMATION region{};
    low = 0;
    size = 0;
    if (VirtualQuery(&region, &region, sizeof region) == 0) return;
    low = reinterpret_cast<uintptr_t>(region.AllocationBase);
    // The reservation's regions (reserved, guard, committed) follow each other
    // up to its high end.
    uintptr_t high = low;
    while (VirtualQuery(reinterpret_cast<void*>(high), &region, sizeof region) != 0 &&
           reinterpret_cast<uintptr_t>(region.AllocationBase) == low && region.RegionSize > 0)
        high += region.RegionSize;
    size = high - low;
}

} // namespace

void runWithLargeStack(size_t stackBytes, const std::function<void()>& body) {
    HANDLE thread = startThread(stackBytes, body);
    if (!thread) {
        body();
        return;
    }
    waitAndClose(thread);
}

bool startDetachedThread(size_t stackBytes, std::function<void()> body) {
    HANDLE thread = startThread(stackBytes, std::move(body));
    if (!thread) return false;
    CloseHandle(thread);
    return true;
}

uintptr_t nativeStackLimit() {
    uintptr_t low;
    size_t size;
    currentStack(low, size);
    if (low == 0) return 0;
    // Keep a margin for built-ins that recurse after the check (rendering,
    // copying) and for the guard pages at the reservation's low end.
    size_t margin = size / 8;
    if (margin < (size_t(256) << 10)) margin = size / 2;
    return low + margin;
}

} // namespace vorn
