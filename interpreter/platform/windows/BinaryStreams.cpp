/*
 * Switches the standard streams to binary mode; pending output is flushed before stdout changes
 * mode.
 */
#include "platform/BinaryStreams.h"

#include "platform/OutputStream.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace vorn {

void setStandardInputBinary() {
    _setmode(_fileno(stdin), _O_BINARY);
}

void setStandardOutputBinary() {
    standardOutput().flush();
    _setmode(_fileno(stdout), _O_BINARY);
}

} // namespace vorn
