// Automatic indentation after a typed character: a new line takes the
// indentation of the line above; a closing bracket that is the first non-blank
// character of its line, after at least one blank, moves to the indentation of
// the line holding its opening bracket. Indentation is always written as spaces.
#pragma once

#include "EditorPort.h"

#include <string>

namespace vorn::ide {

// Indentation is capped at this many columns.
constexpr int kMaxIndentColumns = 1024;

std::string indentSpaces(int columns);

// Applies the rule for lastTyped (0 when nothing was typed) at the caret.
void applyAutoIndent(EditorPort& editor, int lastTyped);

} // namespace vorn::ide
