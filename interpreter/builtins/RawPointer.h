// _getptr and _restore: a container's storage address as a bare HANDLE, and
// the way back. The pointer HANDLE is not counted, so it does not keep the
// storage alive; the storage registry decides on the way back whether the
// address still names live storage of the wanted kind. Freed storage is never
// adopted (it leaves the registry before it is freed); an address that a new
// storage of the same kind has taken since is adopted as that new storage.
#pragma once

#include "values/Value.h"

namespace vorn {

// A HANDLE (kind StoragePointer) holding `storage`'s address.
Value storagePointer(const void* storage);

// The argument's handle payload as an ARRAY sharing live array storage; a new
// empty ARRAY for a null payload (any argument that is not a HANDLE); NULL
// when the address is not live array storage.
Value restoreArray(const Value& pointer);

// The same for dictionary storage; the result has kind `kind` (DICT or CLASS).
Value restoreDict(const Value& pointer, ValueType kind);

} // namespace vorn
