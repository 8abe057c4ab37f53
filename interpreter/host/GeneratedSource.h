// Running a source text made at run time (a page, a `run` call, a native
// callback) as a complete program of its own: a fresh program context, lexer,
// parser and interpreter, optionally sharing the caller's globals dictionary
// and sending all output into a file.
#pragma once

#include "values/Value.h"

#include <string_view>
#include <vector>

namespace vorn {

// The global name under which a run that shares the caller's globals keeps its
// argument array, so that the caller's "__ARGV__" stays untouched.
inline constexpr std::string_view kTempArgvName = "__temp_argv__";

// Runs `sourceText` once and yields what its run yields: the value of its
// `main`, or a STRING holding the last syntax or runtime error line.
//   outputPath  file (created or truncated) that receives all output; empty,
//               or a file that cannot be opened, leaves output where it was
//   arguments   the program's argument array (copied)
//   globals     a DICT to share as the globals dictionary; anything else gives
//               the program globals of its own
//   sourceName  up to and including its last "/" the include directory, the
//               rest the file name in error lines
Value runGeneratedSource(std::string_view outputPath, const std::vector<Value>& arguments, const Value& globals,
                         std::string_view sourceName, std::string_view sourceText);

// The same for a text with globals of its own (a page, a `run`): the program
// parsed from the same name and text by an earlier run serves again, unless
// its runs left something in it (a thread, a lock) or it includes files.
// Output, error lines and effects are those of a fresh parse.
Value runReusableSource(std::string_view outputPath, const std::vector<Value>& arguments, std::string_view sourceName,
                        std::string_view sourceText);

} // namespace vorn
