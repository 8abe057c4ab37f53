/*
 * Applies the two automatic indentation rules after a keystroke, using only the EditorPort queries
 * and edits. applyAutoIndent reads the caret and its line, then either re-indents a closing
 * bracket or indents a new line. indentSpaces turns a column count into spaces.
 */
#include "AutoIndent.h"

#include <algorithm>
#include <string_view>

namespace vorn::ide {

std::string indentSpaces(int columns) {
    // The count is clamped first: -3 gives no spaces and 2000 gives 1024.
    return std::string(static_cast<size_t>(std::clamp(columns, 0, kMaxIndentColumns)), ' ');
}

namespace {

bool isBlank(int c) {
    return c == ' ' || c == '\t';
}

void indentClosingBracket(EditorPort& editor, long pos, long line) {
    long lineStart = editor.positionFromLine(line);
    // pos is just after the typed bracket, so pos - 1 is the bracket and pos - 2 must be a blank.
    // The run ending at pos - 1 must start at the line start, so only blanks precede the bracket.
    // The pos < 2 test keeps charAt off negative positions.
    if (pos < 2 || !isBlank(editor.charAt(pos - 2)) || editor.wordStartPosition(pos - 1) != lineStart)
        return;
    long match = editor.braceMatch(pos - 1);
    long matchLine = match < 0 ? 0 : editor.lineFromPosition(match);
    editor.replaceRange(lineStart, pos - 1, indentSpaces(editor.lineIndentation(matchLine)));
}

} // namespace

void applyAutoIndent(EditorPort& editor, int lastTyped) {
    if (lastTyped == 0)
        return;
    long pos = editor.currentPos();
    long line = editor.lineFromPosition(pos);
    // The range test comes before the cast, so a code such as 0x17D, which would truncate to '}',
    // is not taken for a bracket.
    if (lastTyped >= 0 && lastTyped < 128 && std::string_view("})>]").find(static_cast<char>(lastTyped)) !=
                                                 std::string_view::npos)
        indentClosingBracket(editor, pos, line);
    else if (lastTyped == '\n' && line > 0)
        editor.replaceSelection(indentSpaces(editor.lineIndentation(line - 1)));
}

} // namespace vorn::ide
