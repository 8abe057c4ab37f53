// The file named on the editor's command line: everything after the program's
// own name and the blanks that follow it, without the double quotes around
// it, so that an unquoted path with spaces is taken whole. The program's name
// ends right after its closing double quote when it starts with one, else
// at the first blank. Empty when nothing follows.
#pragma once

#include <string>
#include <string_view>

namespace vorn::ide {

std::string fileArgument(std::string_view commandLine);

} // namespace vorn::ide
