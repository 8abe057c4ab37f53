// Find and replace over the editor's text: the search position and the last
// found text live here. A search runs from the search position to the end and,
// when that fails and the position was past the start, once more from the
// start. Failures are silent.
#pragma once

#include "EditorPort.h"

#include <string>

namespace vorn::ide {

constexpr int kWholeWord = 2;
constexpr int kMatchCase = 4;

int searchFlags(bool matchCase, bool wholeWord);

class Finder {
  public:
    // Find and Replace: search from the caret, nothing found yet.
    void begin(long caret);

    // Selects the next match of text and moves the search position past it.
    bool search(EditorPort& editor, const std::string& text, int flags);
    // Find Next (F3): searches again for the last found text from the caret.
    bool findNext(EditorPort& editor, int flags);
    // Replaces the selection when it is exactly find, then finds the next one.
    void replace(EditorPort& editor, const std::string& find, const std::string& replacement, int flags);
    // Replaces every match that is exactly find, each text once: the search
    // goes on after each inserted text and stops where it started.
    int replaceAll(EditorPort& editor, const std::string& find, const std::string& replacement, int flags);

    const std::string& lastFound() const { return lastFound_; }
    long position() const { return position_; }

  private:
    bool searchFrom(EditorPort& editor, const std::string& text, int flags);

    long position_ = 0;
    std::string lastFound_;
};

} // namespace vorn::ide
