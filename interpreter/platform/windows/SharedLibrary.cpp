#include "platform/SharedLibrary.h"

#include <windows.h>

namespace vorn {

namespace {

HMODULE load(const std::string& name) {
    // No "cannot load" message box: a missing library is the script's NULL.
    UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE library = LoadLibraryA(name.c_str());
    SetErrorMode(previous);
    return library;
}

bool endsWithSo(const std::string& name) {
    return name.size() >= 3 && name.compare(name.size() - 3, 3, ".so") == 0;
}

} // namespace

// A path with a backslash also sets the process's DLL directory to its folder,
// so that the libraries the loaded one needs are found beside it; the setting
// stays for the rest of the process. Forward slashes do not count. A name
// ending in ".so" that is not found is tried again with ".dll" in its place,
// so that scripts written for Linux run unchanged (the Linux build does the
// same the other way round).
void* openSharedLibrary(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return nullptr; // the loader would see a shorter name
    size_t separator = name.rfind('\\');
    if (separator != std::string::npos) SetDllDirectoryA(name.substr(0, separator + 1).c_str());
    HMODULE library = load(name);
    if (!library && endsWithSo(name)) library = load(name.substr(0, name.size() - 3) + ".dll");
    return reinterpret_cast<void*>(library);
}

void* findSharedLibrarySymbol(void* library, const char* name) {
    if (!library) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeSharedLibrary(void* library) {
    if (library) FreeLibrary(static_cast<HMODULE>(library));
}

} // namespace vorn
