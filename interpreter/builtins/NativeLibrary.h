// Native libraries loaded by scripts (_loadlib). A library handle holds the
// address of a NativeLibrary record, registered as an open handle of kind
// Library until _freelib; a handle of another kind, or of a library already
// freed, finds nothing. The record keeps the library's block functions, found
// once at load time, and remembers every export looked up by name. A call in
// progress holds the record, so that _freelib on another thread unloads the
// library only after that call has returned.
#pragma once

#include "values/Value.h"
#include "vorn_native.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vorn {

using CreateParams = ParamBlock* (*)(int);
using AddInt = void (*)(ParamBlock*, long long);
using AddDouble = void (*)(ParamBlock*, double);
using AddString = void (*)(ParamBlock*, const char*, long long);
using AddPointer = void (*)(ParamBlock*, void*);
using DeleteParams = void (*)(ParamBlock*);

class NativeLibrary {
public:
    explicit NativeLibrary(void* module);
    ~NativeLibrary();
    NativeLibrary(const NativeLibrary&) = delete;
    NativeLibrary& operator=(const NativeLibrary&) = delete;

    // True when the library exports every function that builds a block.
    bool canBuildBlocks() const { return createParams && addInt && addDouble && addString && addPtr; }
    // The export `name`, or null.
    VornNativeFunction function(std::string_view name);

    CreateParams createParams;
    AddInt addInt;
    AddDouble addDouble;
    AddString addString;
    AddPointer addPtr;
    DeleteParams deleteParams; // may be missing: blocks are then not freed

private:
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    VornNativeFunction lookUp(std::string_view name);

    void* module_;
    uint64_t serial_;
    std::mutex lock_;
    std::unordered_map<std::string, VornNativeFunction, TextHash, std::equal_to<>> functions_;
};

// Loads a library: a HANDLE of kind Library, with a null address when the
// library cannot be loaded.
Value loadNativeLibrary(const std::string& path);
// The loaded library behind `handle`, or null.
std::shared_ptr<NativeLibrary> findNativeLibrary(const Value& handle);
// Unloads the library behind `handle` (once the calls in progress are done);
// anything else is left alone.
void freeNativeLibrary(const Value& handle);

// The value of one slot: integer -> INT (low 32 bits), double -> FLOAT,
// string -> STRING, pointer -> HANDLE, anything else -> UNDEFINED.
Value slotValue(const ParamItem& item);

} // namespace vorn
