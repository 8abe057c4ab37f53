#include "library/LibraryDispatch.h"

namespace vorn {

// No library module is installed yet: every name is unknown and the result
// stays NULL.
void callLibrary(Interpreter&, std::span<Value>, Value&) {}

} // namespace vorn
