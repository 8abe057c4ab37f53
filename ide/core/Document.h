// The state of the edited document apart from its text: path, modified flag,
// the encoding Save writes back and whether saving is refused.
#pragma once

#include "TextEncoding.h"

#include <string>

namespace vorn::ide {

struct Document {
    std::string path; // empty for an untitled document
    bool modified = false;
    FileEncoding encoding = FileEncoding::Utf8;
    bool readOnly = false;

    // "Vorn" for an untitled document, else "Vorn - " and the path.
    std::string title() const;
};

// The text of a new document: the sample program.
extern const char* const kSampleProgram;

} // namespace vorn::ide
