// Tuning of the C library's allocator for programs that build and drop large
// structures again and again (the language server parses a whole document on
// every change).
#pragma once

#include <cstddef>

namespace vorn {

// Keeps up to `bytes` of freed memory in the process for reuse instead of
// handing it back to the system at once, and serves blocks below that size
// from it: every new page the system hands out costs a fault, which made up a
// third of the time to parse a large document. No effect where the C library
// offers no such setting.
void keepFreedMemoryForReuse(size_t bytes);

} // namespace vorn
