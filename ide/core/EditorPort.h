// The queries and edits that automatic indentation and find/replace make on
// the editing component, as one small interface: the window implements it
// with the component's messages, tests with a plain string. Positions are byte
// positions in the UTF-8 text.
#pragma once

#include <string>

namespace vorn::ide {

class EditorPort {
  public:
    virtual ~EditorPort() = default;

    virtual long length() const = 0;
    virtual long currentPos() const = 0;
    virtual long lineFromPosition(long position) const = 0;
    virtual long positionFromLine(long line) const = 0;
    virtual int charAt(long position) const = 0;
    // Start of the run of characters of one class (word, blank, punctuation,
    // line end) that ends at position.
    virtual long wordStartPosition(long position) const = 0;
    // Position of the bracket matching the one at position, or -1.
    virtual long braceMatch(long position) const = 0;
    // Indentation of the line in columns, tabs counting to the tab width.
    virtual int lineIndentation(long line) const = 0;
    virtual void replaceRange(long start, long end, const std::string& text) = 0;
    // Replaces the selection and leaves the caret after the new text.
    virtual void replaceSelection(const std::string& text) = 0;
    // Start of the first match in [from, to), or -1; flags as kMatchCase and kWholeWord.
    virtual long findText(long from, long to, const std::string& text, int flags) const = 0;
    virtual void setSelection(long start, long end) = 0;
    virtual std::string selectedText() const = 0;
};

} // namespace vorn::ide
