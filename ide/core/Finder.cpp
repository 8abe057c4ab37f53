/*
 * Keeps a search position and the last found text, and runs every search through searchFrom.
 * searchFrom selects a match and moves the position past it. search, findNext and replace build on
 * it, while replaceAll walks the text once on its own, stopping where it began. begin resets the
 * state when the dialog opens.
 */
#include "Finder.h"

#include <algorithm>

namespace vorn::ide {

int searchFlags(bool matchCase, bool wholeWord) {
    return (matchCase ? kMatchCase : 0) | (wholeWord ? kWholeWord : 0);
}

void Finder::begin(long caret) {
    position_ = caret;
    lastFound_.clear();
}

bool Finder::searchFrom(EditorPort& editor, const std::string& text, int flags) {
    long found = editor.findText(position_, editor.length(), text, flags);
    if (found < 0)
        return false;
    // The selection length assumes a match is exactly as long as the searched text.
    long end = found + static_cast<long>(text.size());
    editor.setSelection(found, end);
    position_ = end;
    lastFound_ = text;
    return true;
}

bool Finder::search(EditorPort& editor, const std::string& text, int flags) {
    if (text.empty())
        return false;
    // The text may have shrunk since the position was stored, so the position is brought back into
    // range.
    position_ = std::clamp(position_, 0L, editor.length());
    if (searchFrom(editor, text, flags))
        return true;
    // A search that already started at 0 has covered the whole text, so the wrap is skipped.
    if (position_ <= 0)
        return false;
    position_ = 0;
    return searchFrom(editor, text, flags);
}

bool Finder::findNext(EditorPort& editor, int flags) {
    if (lastFound_.empty())
        return false;
    // Starting from the caret honours any caret move made since the last search.
    position_ = editor.currentPos();
    return search(editor, lastFound_, flags);
}

void Finder::replace(EditorPort& editor, const std::string& find, const std::string& replacement, int flags) {
    // Searching first puts the selection on a match when the dialog's text changed. The exact
    // comparison below then rejects a case-insensitive match: "Foo" does not replace a selected
    // "foo".
    if (find != lastFound_)
        search(editor, find, flags);
    if (find.empty() || editor.selectedText() != find)
        return;
    editor.replaceSelection(replacement);
    // Continue after the inserted text, so that it is never found again.
    position_ = editor.currentPos();
    search(editor, find, flags);
}

int Finder::replaceAll(EditorPort& editor, const std::string& find, const std::string& replacement, int flags) {
    if (find.empty())
        return 0;
    const long findLength = static_cast<long>(find.size());
    // For example, replacing "ab" with "xyz" gives a growth of +1. Each replacement made after
    // wrapping lies before the origin, so the origin moves by that amount and still marks the same
    // text.
    const long growth = static_cast<long>(replacement.size()) - findLength;
    long origin = std::clamp(position_, 0L, editor.length());
    long from = origin;
    bool wrapped = false;
    int replaced = 0;
    for (;;) {
        // After wrapping, only matches that start before the origin are left.
        long limit = wrapped ? std::min(editor.length(), origin + findLength - 1) : editor.length();
        long found = from <= limit ? editor.findText(from, limit, find, flags) : -1;
        if (found < 0) {
            if (wrapped || origin == 0)
                break;
            wrapped = true;
            from = 0;
            continue;
        }
        editor.setSelection(found, found + findLength);
        lastFound_ = find;
        if (editor.selectedText() == find) {
            editor.replaceSelection(replacement);
            ++replaced;
            // Skipping past the inserted text means a replacement containing find, such as "a"
            // replaced by "aa", is not matched again.
            from = found + static_cast<long>(replacement.size());
            if (wrapped)
                origin += growth;
        } else {
            // A match that differs in letter case stays as it is.
            from = found + findLength;
        }
        position_ = from;
    }
    return replaced;
}

} // namespace vorn::ide
