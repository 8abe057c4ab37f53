// Large blocks of memory taken from the operating system in whole pages, for
// structures that grow to many megabytes and are released all at once. Large
// pages are asked for where the system offers them: filling such a block then
// takes hundreds of times fewer page faults.
#pragma once

#include <cstddef>

namespace vorn {

// A block of at least `bytes` (rounded up to whole pages); throws
// std::bad_alloc when the system has no memory left.
void* allocatePageBlock(size_t bytes);

// Returns a block from allocatePageBlock; `bytes` is the size asked for.
void releasePageBlock(void* block, size_t bytes);

} // namespace vorn
