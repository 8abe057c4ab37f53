// The objects behind HANDLE values that are open now: streams, sockets, sets,
// loaded libraries, locks. A function given a HANDLE looks it up here before
// touching what it points to, so a handle of another kind, or one already
// closed or freed, is treated as a wrong argument instead of being followed.
// Process-wide and safe to use from several threads at once (locked once
// script threads have started).
#pragma once

#include "values/Value.h"

namespace vorn {

namespace liveHandles {

// Records `object` as open, of kind `kind`.
void add(const void* object, HandleKind kind);
// True when `object` is open and of kind `kind`.
bool contains(const void* object, HandleKind kind);
// Forgets `object`; true when it was open and of kind `kind` (the caller then
// closes or frees it: exactly one caller wins when several race).
bool remove(const void* object, HandleKind kind);

// The object behind `value` when it is a HANDLE of kind `kind` that is open,
// else null.
inline void* open(const Value& value, HandleKind kind) {
    void* object = value.handle();
    return (object && value.handleKind() == kind && contains(object, kind)) ? object : nullptr;
}

} // namespace liveHandles

} // namespace vorn
