// The text form of values written by print.
//
// Every piece ends with one space. At the top level a STRING is written bare
// (up to its first NUL byte), numbers as "%d" and "%f" write them, handles as
// their address, objects as "<class ADDRESS>", and arrays and dictionaries in
// full. Inside a container strings are quoted; dictionary keys that are
// containers are written as "<array ADDRESS>" or "<dict ADDRESS>". An array of
// 1, "a" and 2.5 reads: [1 , "a" , 2.500000 ]
#pragma once

#include "platform/OutputStream.h"
#include "values/Value.h"

namespace vorn {

// Writes the piece print writes for one argument.
void writePrintPiece(OutputStream& out, const Value& value);

// Writes an ARRAY or DICT in full; nothing for any other kind.
void renderContainer(OutputStream& out, const Value& value);

} // namespace vorn
