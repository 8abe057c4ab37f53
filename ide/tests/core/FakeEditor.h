// An editor over a plain string with the editing component's rules for the
// queries indentation and find/replace use: character classes, bracket
// matching, indentation with tabs of width 4, case-folded and whole-word search.
#pragma once

#include "core/EditorPort.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace vorn::ide::test {

// The selection runs between the anchor selectionStart and the moving caret, which may lie on
// either side of it; tests read and set all three fields directly.
class FakeEditor : public EditorPort {
  public:
    explicit FakeEditor(std::string initialText = {}, long initialCaret = 0)
        : text(std::move(initialText)), caret(initialCaret), selectionStart(initialCaret) {}

    std::string text;
    long caret = 0;
    long selectionStart = 0;

    long length() const override { return static_cast<long>(text.size()); }
    long currentPos() const override { return caret; }
    long lineFromPosition(long position) const override {
        return static_cast<long>(std::count(text.begin(), text.begin() + std::clamp(position, 0L, length()), '\n'));
    }
    long positionFromLine(long line) const override {
        long position = 0;
        for (long i = 0; i < line && position < length(); ++i) {
            size_t next = text.find('\n', static_cast<size_t>(position));
            position = next == std::string::npos ? length() : static_cast<long>(next) + 1;
        }
        return position;
    }
    int charAt(long position) const override {
        // Yields 0 outside the text; the unsigned cast keeps bytes from 0x80 up positive, so
        // charClass counts them as word characters.
        return position >= 0 && position < length() ? static_cast<unsigned char>(text[position]) : 0;
    }
    // Moves back over the run that shares the class of the character before the position: in "ab
    // cd", position 6 gives 4 and position 4 gives 2.
    long wordStartPosition(long position) const override {
        if (position <= 0)
            return 0;
        int kind = charClass(charAt(position - 1));
        while (position > 0 && charClass(charAt(position - 1)) == kind)
            --position;
        return position;
    }
    // Scans forward from an opening bracket or back from a closing one, counting only that pair:
    // in "(a(b))", position 0 reaches depth 2 at index 2, falls to 1 at 4 and returns 5. Anything
    // else, or no match, gives -1.
    long braceMatch(long position) const override {
        const std::string opening = "([{<", closing = ")]}>";
        char c = static_cast<char>(charAt(position));
        size_t open = opening.find(c), close = closing.find(c);
        if (open == std::string::npos && close == std::string::npos)
            return -1;
        char self = c, other = open != std::string::npos ? closing[open] : opening[close];
        long step = open != std::string::npos ? 1 : -1;
        int depth = 0;
        for (long i = position; i >= 0 && i < length(); i += step) {
            if (text[i] == self)
                ++depth;
            else if (text[i] == other && --depth == 0)
                return i;
        }
        return -1;
    }
    // Tabs advance to the next multiple of 4, so "  \t x" counts 2, then 4, then 5.
    int lineIndentation(long line) const override {
        int columns = 0;
        for (long i = positionFromLine(line); i < length() && (text[i] == ' ' || text[i] == '\t'); ++i)
            columns = text[i] == '\t' ? (columns / 4 + 1) * 4 : columns + 1;
        return columns;
    }
    // Only a caret at or after end shifts, by the change in length; selectionStart stays where it
    // was.
    void replaceRange(long start, long end, const std::string& with) override {
        text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), with);
        if (caret >= end)
            caret += static_cast<long>(with.size()) - (end - start);
    }
    void replaceSelection(const std::string& with) override {
        long start = std::min(selectionStart, caret), end = std::max(selectionStart, caret);
        text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), with);
        caret = selectionStart = start + static_cast<long>(with.size());
    }
    // A negative from counts as 0, and a match must end by min(to, length()).
    long findText(long from, long to, const std::string& find, int flags) const override {
        for (long i = std::max(from, 0L); i + static_cast<long>(find.size()) <= std::min(to, length()); ++i) {
            if (matchesAt(i, find, flags))
                return i;
        }
        return -1;
    }
    void setSelection(long start, long end) override {
        selectionStart = start;
        caret = end;
    }
    std::string selectedText() const override {
        long start = std::min(selectionStart, caret), end = std::max(selectionStart, caret);
        return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    }

  private:
    // The classes are 0 for line ends, 1 for blanks, 2 for word characters and 3 for the rest,
    // which includes the 0 that charAt gives outside the text.
    static int charClass(int c) {
        if (c == '\n' || c == '\r')
            return 0;
        if (c == ' ' || c == '\t')
            return 1;
        if (std::isalnum(c) || c == '_' || c >= 0x80)
            return 2;
        return 3;
    }
    // Flag 4 compares bytes exactly, otherwise case-folded; flag 2 rejects a match that touches a
    // word character. So "print" in "Printer print" fails at 0, where "e" follows, and succeeds at
    // 8.
    bool matchesAt(long at, const std::string& find, int flags) const {
        for (size_t k = 0; k < find.size(); ++k) {
            char a = text[at + k], b = find[k];
            if ((flags & 4) ? a != b : std::tolower(a) != std::tolower(b))
                return false;
        }
        if (flags & 2) {
            long end = at + static_cast<long>(find.size());
            if ((at > 0 && charClass(charAt(at - 1)) == 2) || charClass(charAt(end)) == 2)
                return false;
        }
        return true;
    }
};

} // namespace vorn::ide::test
