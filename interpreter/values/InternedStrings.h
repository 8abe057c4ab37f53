// STRING values for interned names (member names, global variable names),
// made once per process and shared: using a name as a key copies a reference
// instead of allocating its text again, and keys made this way compare equal
// by their shared buffer at once.
#pragma once

#include "parser/NameTable.h"
#include "values/Value.h"

namespace vorn {

const Value& internedString(NameId id);

} // namespace vorn
