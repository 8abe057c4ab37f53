/*
 * Loads native libraries with dlopen, resolving every symbol at load time and keeping them out of
 * the global namespace. openByName chooses the folders to try, and openSharedLibrary adds a ".so"
 * retry for ".dll" names. Symbol lookup and closing accept null.
 */
#include "platform/SharedLibrary.h"

#include "platform/ExecutablePath.h"

#include <dlfcn.h>

namespace vorn {
namespace {

void* openByName(const std::string& name) {
    if (name.empty()) return nullptr;
    // A name with a slash is opened as given, with no folder search.
    if (name.find('/') != std::string::npos) return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    for (const std::string& folder : {executableDirectory(), std::string("./")}) {
        // An unknown executable folder is skipped, so a bare name reaches the system search only
        // at the end.
        if (folder.empty()) continue;
        if (void* library = dlopen((folder + name).c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
    }
    return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// Windows names are not case-sensitive: "X.DLL" is a ".dll" name too.
bool endsWithDll(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    // ASCII-only lowering, enough to compare with ".dll".
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".dll";
}

} // namespace

void* openSharedLibrary(const std::string& name) {
    if (name.find('\0') != std::string::npos) return nullptr; // the loader would see a shorter name
    if (void* library = openByName(name)) return library;
    if (!endsWithDll(name)) return nullptr;
    // For example, "Net.DLL" is retried as "Net.so" through the same folder search.
    return openByName(name.substr(0, name.size() - 4) + ".so");
}

void* findSharedLibrarySymbol(void* library, const char* name) {
    return library ? dlsym(library, name) : nullptr;
}

void closeSharedLibrary(void* library) {
    if (library) dlclose(library);
}

} // namespace vorn
