/*
 * Implements the editing component by sending Scintilla messages and nothing else. configure
 * applies the theme's colours, the font and the lexer; loadText and text move the whole document
 * in and out as bytes; the EditorPort methods answer single queries and edits for indentation and
 * find/replace. Position and line arguments are clamped at zero before the unsigned cast, so a
 * negative value never wraps. The line-number margin is refitted with force from configure and
 * without force whenever an edit changes the line count; lineNumberDigits_ holds the digit count
 * it was last fitted for.
 */
#include "ScintillaEditor.h"

#include "core/EditorTheme.h"

#include <QColor>
#include <QFrame>
#include <QPalette>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace vorn::ide {

namespace {

constexpr int kDefaultStyle = 32;
constexpr int kCLikeLexer = 3;
constexpr int kUtf8CodePage = 65001;
// Margin index that configure turns into the line-number margin and whose width
// fitLineNumberMargin sets.
constexpr int kLineNumberMargin = 2;
// Blank pixels beside the widest line number.
constexpr long kLineNumberPadding = 8;

// The Dark theme's scroll bars: a little lighter than the text's black.
const QColor kDarkScrollGroove(40, 40, 40);
const QColor kDarkScrollHandle(88, 88, 88);

// Counts digits by dividing by ten until the number is below ten: 0 and 9 give 1, 10 gives 2,
// 12345 gives 5; any negative number gives 1.
int decimalDigits(long number) {
    int digits = 1;
    for (; number >= 10; number /= 10)
        ++digits;
    return digits;
}

// Sci_TextToFind as the component's messages take it.
struct TextToFind {
    // Field order and types must match what SCI_FINDTEXT reads through the pointer, since the
    // struct is passed as a raw address.
    long cpMin;
    long cpMax;
    const char* text;
    long foundMin;
    long foundMax;
};

} // namespace

ScintillaEditor::ScintillaEditor(QWidget* parent) : QsciScintillaBase(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The horizontal scroll bar appears once a line is wider than the window.
    SendScintilla(SCI_SETSCROLLWIDTH, 1);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int, const char*, int, int linesAdded, int, int, int, int, int) {
                // linesAdded is negative when lines are deleted, so both growing and shrinking the
                // line count trigger a refit.
                if (linesAdded != 0)
                    fitLineNumberMargin(false);
            });
}

long ScintillaEditor::lineNumberWidth() const {
    return SendScintilla(SCI_GETMARGINWIDTHN, kLineNumberMargin);
}

void ScintillaEditor::fitLineNumberMargin(bool force) {
    // Example: at 999 lines the margin fits "999"; the 1000th line makes 4 digits, so "9999" is
    // measured in the line-number style and the width becomes that plus 8 pixels.
    int digits = decimalDigits(SendScintilla(SCI_GETLINECOUNT));
    // Without force, edits that keep the digit count skip the text measurement; a font change
    // needs force, because the digit count is unchanged but the pixel width is not.
    if (digits == lineNumberDigits_ && !force)
        return;
    lineNumberDigits_ = digits;
    std::string widest(static_cast<size_t>(digits), '9');
    long width = SendScintilla(SCI_TEXTWIDTH, static_cast<unsigned long>(STYLE_LINENUMBER), widest.c_str());
    SendScintilla(SCI_SETMARGINWIDTHN, kLineNumberMargin, width + kLineNumberPadding);
}

void ScintillaEditor::themeFrame(bool dark) {
    if (!dark) {
        // The margin keeps the component's own colours; the scroll bars and
        // the corner between them take the application's again.
        for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
            bar->setStyleSheet(QString());
        setPalette(QPalette());
        return;
    }
    // These run after SCI_STYLECLEARALL in configure, which copies the default style to every
    // style, so the dark margin colours are not overwritten.
    SendScintilla(SCI_STYLESETFORE, static_cast<unsigned long>(STYLE_LINENUMBER), QColor(kDarkMarginFore));
    SendScintilla(SCI_STYLESETBACK, static_cast<unsigned long>(STYLE_LINENUMBER), QColor(kDarkMarginBack));
    // A style sheet, since not every widget style draws scroll bars in the
    // palette's colours.
    const QString sheet = QStringLiteral("QScrollBar { background: %1; border: none; margin: 0; }"
                                         "QScrollBar:vertical { width: 14px; }"
                                         "QScrollBar:horizontal { height: 14px; }"
                                         "QScrollBar::handle { background: %2; border-radius: 4px; margin: 3px; }"
                                         "QScrollBar::handle:hover { background: %3; }"
                                         "QScrollBar::handle:vertical { min-height: 24px; }"
                                         "QScrollBar::handle:horizontal { min-width: 24px; }"
                                         "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
                                         "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
                              .arg(kDarkScrollGroove.name(), kDarkScrollHandle.name(), QColor(kDarkMarginFore).name());
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        bar->setStyleSheet(sheet);
    // A default-constructed palette, so only Window differs from the application's colours.
    QPalette palette;
    palette.setColor(QPalette::Window, kDarkScrollGroove); // the corner between the bars
    setPalette(palette);
}

void ScintillaEditor::configure(const EditorSettings& settings) {
    const ThemeColours& theme = themeColours(settings.theme);
    SendScintilla(SCI_STYLESETFONT, kDefaultStyle, "Courier New");
    // The default style takes font, size and colours first, because SCI_STYLECLEARALL then copies
    // them to every style; the per-style foregrounds below must come after it or they would be
    // erased.
    SendScintilla(SCI_STYLESETSIZE, kDefaultStyle, static_cast<long>(settings.fontSize));

    SendScintilla(SCI_STYLESETFORE, kDefaultStyle, QColor(theme.defaultFore));
    SendScintilla(SCI_STYLESETBACK, kDefaultStyle, QColor(theme.defaultBack));
    SendScintilla(SCI_STYLECLEARALL);
    SendScintilla(SCI_STYLESETFORE, 5, QColor(theme.keyword));
    SendScintilla(SCI_STYLESETFORE, 16, QColor(theme.builtin));
    for (int style : {6, 7})
        SendScintilla(SCI_STYLESETFORE, style, QColor(theme.string));
    SendScintilla(SCI_STYLESETFORE, 9, QColor(theme.preprocessor));
    for (int style : {1, 2, 3})
        SendScintilla(SCI_STYLESETFORE, style, QColor(theme.comment));
    // When the theme has no plain colour, these styles keep the default foreground copied by
    // SCI_STYLECLEARALL.
    if (theme.plainHasColour) {
        for (int style : {4, 8, 10, 11, 12})
            SendScintilla(SCI_STYLESETFORE, style, QColor(theme.plain));
    }
    SendScintilla(SCI_STYLESETBOLD, 16, 1L);
    SendScintilla(SCI_SETCARETLINEBACK, QColor(theme.caretLine));
    SendScintilla(SCI_SETCARETFORE, QColor(theme.caret));
    // The first argument 1 turns the custom selection background on; with 0 the colour would be
    // ignored.
    SendScintilla(SCI_SETSELBACK, 1, QColor(theme.selection));

    SendScintilla(SCI_SETLEXER, kCLikeLexer);
    SendScintilla(SCI_SETKEYWORDS, 0UL, kKeywords);
    SendScintilla(SCI_SETKEYWORDS, 1UL, kBuiltinNames);
    SendScintilla(SCI_SETTABWIDTH, 4);
    SendScintilla(SCI_SETMARGINTYPEN, kLineNumberMargin, static_cast<long>(SC_MARGIN_NUMBER));
    themeFrame(theme.darkFrame);
    // Forced and placed after the font settings, since the width is measured in the current font
    // even when the digit count has not changed.
    fitLineNumberMargin(true);
    SendScintilla(SCI_SETCARETLINEVISIBLE, 1);
    SendScintilla(SCI_SETCODEPAGE, kUtf8CodePage);
    show();
    viewport()->update();
}

void ScintillaEditor::loadText(const std::string& utf8) {
    // Scintilla refuses to change a read-only document, so read-only is lifted for the replacement
    // and then restored to its earlier state.
    bool wasReadOnly = SendScintilla(SCI_GETREADONLY) != 0;
    SendScintilla(SCI_SETREADONLY, 0);
    SendScintilla(SCI_SELECTALL);
    SendScintilla(SCI_CLEAR);
    // The explicit byte count keeps NUL bytes that a terminated string would cut off.
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.data());
    SendScintilla(SCI_SETREADONLY, wasReadOnly ? 1 : 0);
    SendScintilla(SCI_GOTOPOS, 0);
    // Emptying the undo history keeps undo from bringing back the previous document's text.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    // The width tracks the widest line shown; it starts afresh for a new text.
    SendScintilla(SCI_SETSCROLLWIDTH, 1);
}

std::string ScintillaEditor::text() const {
    long size = length();
    // One extra byte for the terminating NUL that SCI_GETTEXT writes; the returned string takes
    // exactly size bytes, so embedded NULs survive.
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
    SendScintilla(SCI_GETTEXT, static_cast<unsigned long>(size) + 1, buffer.data());
    return std::string(buffer.data(), static_cast<size_t>(size));
}

void ScintillaEditor::setReadOnly(bool readOnly) {
    SendScintilla(SCI_SETREADONLY, readOnly ? 1 : 0);
}

long ScintillaEditor::length() const {
    return SendScintilla(SCI_GETLENGTH);
}

long ScintillaEditor::currentPos() const {
    return SendScintilla(SCI_GETCURRENTPOS);
}

long ScintillaEditor::lineFromPosition(long position) const {
    return SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(std::max(position, 0L)));
}

long ScintillaEditor::positionFromLine(long line) const {
    return SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(std::max(line, 0L)));
}

int ScintillaEditor::charAt(long position) const {
    // The mask maps the signed byte to 0..255, so bytes from 0x80 up do not come back negative.
    return static_cast<int>(SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(std::max(position, 0L))) & 0xFF);
}

long ScintillaEditor::wordStartPosition(long position) const {
    return SendScintilla(SCI_WORDSTARTPOSITION, static_cast<unsigned long>(std::max(position, 0L)), 0L);
}

long ScintillaEditor::braceMatch(long position) const {
    return SendScintilla(SCI_BRACEMATCH, static_cast<unsigned long>(std::max(position, 0L)), 0L);
}

int ScintillaEditor::lineIndentation(long line) const {
    return static_cast<int>(SendScintilla(SCI_GETLINEINDENTATION, static_cast<unsigned long>(std::max(line, 0L))));
}

void ScintillaEditor::replaceRange(long start, long end, const std::string& text) {
    // Sets the component's target range, which stays at the replaced text afterwards; the explicit
    // length lets text include NUL bytes.
    SendScintilla(SCI_SETTARGETSTART, static_cast<unsigned long>(start));
    SendScintilla(SCI_SETTARGETEND, static_cast<unsigned long>(end));
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(text.size()), text.c_str());
}

void ScintillaEditor::replaceSelection(const std::string& text) {
    SendScintilla(SCI_REPLACESEL, 0UL, text.c_str());
}

long ScintillaEditor::findText(long from, long to, const std::string& text, int flags) const {
    TextToFind find{from, to, text.c_str(), 0, 0};
    long found = SendScintilla(SCI_FINDTEXT, static_cast<unsigned long>(flags), &find);
    // Any negative result is reported as -1, meaning not found; otherwise the start position of
    // the match.
    return found < 0 ? -1 : found;
}

void ScintillaEditor::setSelection(long start, long end) {
    // The caret ends at end and start stays as the anchor, so end below start gives a backward
    // selection.
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(start), end);
}

std::string ScintillaEditor::selectedText() const {
    long start = SendScintilla(SCI_GETSELECTIONSTART);
    long end = SendScintilla(SCI_GETSELECTIONEND);
    // A null buffer only asks for the size; the buffer gets one spare byte for the terminating
    // NUL.
    long size = SendScintilla(SCI_GETSELTEXT, 0UL, static_cast<void*>(nullptr));
    std::vector<char> buffer(static_cast<size_t>(std::max(size, 0L)) + 1, '\0');
    SendScintilla(SCI_GETSELTEXT, 0UL, static_cast<void*>(buffer.data()));
    // Copies end minus start bytes, never more than the buffer holds without its terminator; an
    // empty selection gives an empty string.
    size_t count = std::min(static_cast<size_t>(std::max(end - start, 0L)), buffer.size() - 1);
    return std::string(buffer.data(), count);
}

} // namespace vorn::ide
