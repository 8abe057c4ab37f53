#include "platform/BinaryStreams.h"

namespace vorn {

// Text and binary mode are the same here.
void setStandardInputBinary() {}
void setStandardOutputBinary() {}

} // namespace vorn
