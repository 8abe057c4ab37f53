/*
 * Drives Finder against FakeEditor. begin fixes where a search starts; search and findNext select
 * the next match and wrap once past the end; replace swaps a selection equal to the find text and
 * moves on; replaceAll counts its replacements. Results are read back from the editor's selection
 * and text.
 */
#include "core/Finder.h"
#include "FakeEditor.h"

#include <gtest/gtest.h>

namespace vorn::ide {
namespace {

TEST(Finder, FindsForwardAndWrapsAroundOnce) {
    test::FakeEditor editor("one two one two", 5);
    Finder finder;
    finder.begin(editor.currentPos());
    EXPECT_EQ(finder.lastFound(), "");
    // Starting from 5, the next "one" spans 8 to 11.
    ASSERT_TRUE(finder.search(editor, "one", kMatchCase));
    EXPECT_EQ(editor.selectionStart, 8);
    EXPECT_EQ(editor.caret, 11);
    EXPECT_EQ(finder.lastFound(), "one");
    ASSERT_TRUE(finder.search(editor, "one", kMatchCase)); // past the last one: from the start
    EXPECT_EQ(editor.selectionStart, 0);
    // A failed search keeps both the selection and lastFound.
    EXPECT_FALSE(finder.search(editor, "three", kMatchCase));
    EXPECT_EQ(editor.selectionStart, 0);
    EXPECT_EQ(finder.lastFound(), "one");
    EXPECT_FALSE(finder.search(editor, "", 0));
}

TEST(Finder, FlagsForCaseAndWholeWords) {
    // Match case and whole word combine to 6, the bits FakeEditor reads as 4 and 2.
    EXPECT_EQ(searchFlags(true, true), 6);
    EXPECT_EQ(searchFlags(false, false), 0);
    test::FakeEditor editor("Printer print");
    Finder finder;
    // Case-folded, "print" first matches inside "Printer".
    ASSERT_TRUE(finder.search(editor, "print", 0));
    EXPECT_EQ(editor.selectionStart, 0);
    finder.begin(0);
    ASSERT_TRUE(finder.search(editor, "print", kWholeWord));
    EXPECT_EQ(editor.selectionStart, 8);
}

TEST(Finder, FindNextNeedsAFoundTextAndStartsAtTheCaret) {
    test::FakeEditor editor("ab ab ab", 0);
    Finder finder;
    finder.begin(0);
    // Before any search there is no text to look for again, and the caret stays put.
    EXPECT_FALSE(finder.findNext(editor, kMatchCase));
    EXPECT_EQ(editor.caret, 0);
    ASSERT_TRUE(finder.search(editor, "ab", kMatchCase));
    // findNext starts from the caret, so from 4 it skips the match at 3 and lands on 6.
    editor.setSelection(4, 4);
    ASSERT_TRUE(finder.findNext(editor, kMatchCase));
    EXPECT_EQ(editor.selectionStart, 6);
}

TEST(Finder, ReplaceLeavesAMatchThatDiffersInCase) {
    test::FakeEditor editor("Foo foo", 0);
    Finder finder;
    finder.begin(0);
    finder.replace(editor, "foo", "bar", 0); // selects "Foo": not exactly the find text
    EXPECT_EQ(editor.text, "Foo foo");
    EXPECT_EQ(editor.selectionStart, 0);
    finder.replace(editor, "foo", "bar", 0); // the selection still differs
    EXPECT_EQ(editor.text, "Foo foo");
}

TEST(Finder, ReplaceSwapsTheSelectionAndFindsTheNextOne) {
    test::FakeEditor editor("a a a", 0);
    Finder finder;
    finder.begin(0);
    // The first call finds the "a" at 0, replaces it, then selects the next match, searching past
    // the inserted "aa".
    finder.replace(editor, "a", "aa", kMatchCase);
    EXPECT_EQ(editor.text, "aa a a");
    EXPECT_EQ(editor.selectionStart, 3); // not the inserted text
    finder.replace(editor, "a", "aa", kMatchCase);
    EXPECT_EQ(editor.text, "aa aa a");
    EXPECT_EQ(editor.selectionStart, 6);
}

TEST(Finder, ReplaceAllCoversTheTextOnceFromAnyStart) {
    struct Case {
        const char* text;
        long caret;
        const char* find;
        const char* replacement;
        int flags;
        const char* after;
        int count;
    };
    // Whatever the caret, each occurrence is replaced once, and a replacement containing the find
    // text is not searched again. With flags 0 only the exactly matching "x" is replaced, as with
    // replace.
    const Case cases[] = {
        {"x a x a x", 0, "x", "y", kMatchCase, "y a y a y", 3},
        {"x a x a x", 4, "x", "y", kMatchCase, "y a y a y", 3},
        {"x a x a x", 9, "x", "yxy", kMatchCase, "yxy a yxy a yxy", 3},
        {"aaa", 1, "a", "aa", kMatchCase, "aaaaaa", 3},
        {"ab ab", 2, "ab", "", kMatchCase, " ", 2},
        {"X x X", 0, "x", "z", 0, "X z X", 1},
        {"none here", 3, "x", "y", 0, "none here", 0},
    };
    for (const Case& c : cases) {
        test::FakeEditor editor(c.text, c.caret);
        Finder finder;
        finder.begin(editor.currentPos());
        EXPECT_EQ(finder.replaceAll(editor, c.find, c.replacement, c.flags), c.count) << c.text << " " << c.caret;
        EXPECT_EQ(editor.text, c.after) << c.text << " " << c.caret;
    }
}

} // namespace
} // namespace vorn::ide
