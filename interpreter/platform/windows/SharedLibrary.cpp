#include "platform/SharedLibrary.h"

#include <windows.h>

namespace vorn {

// A path with a backslash also sets the process's DLL directory to its folder,
// so that the libraries the loaded one needs are found beside it; the setting
// stays for the rest of the process. Forward slashes do not count.
void* openSharedLibrary(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return nullptr; // the loader would see a shorter name
    size_t separator = name.rfind('\\');
    if (separator != std::string::npos) SetDllDirectoryA(name.substr(0, separator + 1).c_str());
    // No "cannot load" message box: a missing library is the script's NULL.
    UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE library = LoadLibraryA(name.c_str());
    SetErrorMode(previous);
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
