/*
 * Holds the sample program shown in new documents and builds the window title.
 */
#include "Document.h"

namespace vorn::ide {

const char* const kSampleProgram = "\nmain()\n{\n\tprint(\"Hello World\");\n}";

std::string Document::title() const {
    return path.empty() ? std::string("Vorn") : "Vorn - " + path;
}

} // namespace vorn::ide
