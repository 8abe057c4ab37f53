#include "core/AutoIndent.h"
#include "FakeEditor.h"

#include <gtest/gtest.h>

namespace vorn::ide {
namespace {

// The text as it stands right after the character was typed, with "|" at the caret.
struct Case {
    const char* before;
    int typed;
    const char* after;
};

std::string typeAt(const Case& c) {
    std::string text = c.before;
    size_t caret = text.find('|');
    text.erase(caret, 1);
    test::FakeEditor editor(text, static_cast<long>(caret));
    applyAutoIndent(editor, c.typed);
    editor.text.insert(static_cast<size_t>(editor.caret), "|");
    return editor.text;
}

TEST(AutoIndent, NewLinesAndClosingBrackets) {
    const Case cases[] = {
        {"        x\n|", '\n', "        x\n        |"},
        {"\tx\n|", '\n', "\tx\n    |"},
        {"  \t x\n|", '\n', "  \t x\n     |"},
        {"x\n|", '\n', "x\n|"},
        {"|", '\n', "|"},
        {"    {\n        }|", '}', "    {\n    }|"},
        {"{\n\t\t)|", ')', "{\n)|"},                // no match for ")": line 0's indentation
        {"  (\n\t\t)|", ')', "  (\n  )|"},
        {"    [\n  ]|", ']', "    [\n    ]|"},
        {"    {\n}|", '}', "    {\n}|"},              // no blank before it: unchanged
        {"    {\n  x }|", '}', "    {\n  x }|"},      // not first on its line
        {"    {\n    x\n|", 'x', "    {\n    x\n|"}, // other characters do nothing
        {"  x|", 0, "  x|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typeAt(c), c.after) << c.before;
}

TEST(AutoIndent, IndentationIsCappedAt1024Columns) {
    EXPECT_EQ(indentSpaces(-5), "");
    EXPECT_EQ(indentSpaces(3), "   ");
    EXPECT_EQ(indentSpaces(5000).size(), 1024u);
    std::string text = std::string(3000, ' ') + "x\n";
    test::FakeEditor editor(text, static_cast<long>(text.size()));
    applyAutoIndent(editor, '\n');
    EXPECT_EQ(editor.text.size(), text.size() + 1024);
}

} // namespace
} // namespace vorn::ide
