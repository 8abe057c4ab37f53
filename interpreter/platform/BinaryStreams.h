// Standard input and output in binary mode. Windows opens them in text mode,
// which reads "\r\n" as "\n" and writes "\n" as "\r\n"; elsewhere both modes
// are the same and these change nothing. A stream stays binary afterwards.
#pragma once

namespace vorn {

void setStandardInputBinary();
// Writes pending output first, so that it keeps the mode it was printed in.
void setStandardOutputBinary();

} // namespace vorn
