/*
 * Wraps the Scintilla child window so the editor core can query and edit it through EditorPort,
 * turning each method into one message sent by send, which answers 0 while no window exists.
 * create must run before configure. configure sets the default style first, copies it to all
 * styles and then recolours the lexer's styles, so the order of its steps matters. Positions and
 * lines from the core are clamped at 0 by at before they reach the control. fitLineNumberMargin
 * resizes the line-number margin only when the digit count of the line count changes, unless
 * forced.
 */
#include "ScintillaControl.h"

#include "core/EditorTheme.h"

#include <ILexer.h>
#include <LexerModule.h>
#include <SciLexer.h>

#include <algorithm>
#include <vector>

// The C-like lexer of the lexer library, the only one the editor uses.
extern Lexilla::LexerModule lmCPP;

namespace vorn::ide {

namespace {

// Index of the margin that configure turns into the line-number margin and fitLineNumberMargin
// sizes.
constexpr uptr_t kLineNumberMargin = 2;
// Blank pixels beside the widest line number.
constexpr sptr_t kLineNumberPadding = 8;

// The control takes colours as Windows colour values: blue in the high byte.
sptr_t colour(uint32_t rgb) {
    // Swaps the red and blue bytes and keeps green in place: 0x112233 becomes 0x332211.
    return static_cast<sptr_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

int decimalDigits(sptr_t number) {
    // Starts at 1, so 0 and negative counts give one digit; 1234 gives 4 after three divisions.
    int digits = 1;
    for (; number >= 10; number /= 10)
        ++digits;
    return digits;
}

uptr_t at(long position) {
    // Negative positions or lines become 0 before being sent as unsigned values, so -1 never wraps
    // to a huge number.
    return static_cast<uptr_t>(std::max(position, 0L));
}

} // namespace

bool ScintillaControl::create(HWND parent, int identifier) {
    RECT client{};
    GetClientRect(parent, &client);
    // Fills the parent's client area; the identifier travels in the menu argument, which is where
    // a child window takes its control identifier.
    window_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"Scintilla", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN,
                              0, 0, client.right, client.bottom, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(identifier)), GetModuleHandleW(nullptr),
                              nullptr);
    if (window_ == nullptr)
        return false;
    // The horizontal scroll bar appears once a line is wider than the window.
    send(SCI_SETSCROLLWIDTH, 1);
    // With tracking on, the scroll width grows whenever a wider line is drawn, starting from the
    // width of 1 set just above.
    send(SCI_SETSCROLLWIDTHTRACKING, 1);
    return true;
}

sptr_t ScintillaControl::send(unsigned int message, uptr_t wParam, sptr_t lParam) const {
    return window_ == nullptr ? 0 : SendMessageW(window_, message, wParam, lParam);
}

void ScintillaControl::fitLineNumberMargin(bool force) {
    // Without a control the line count is 0, which still gives one digit.
    int digits = decimalDigits(send(SCI_GETLINECOUNT));
    if (digits == lineNumberDigits_ && !force)
        return;
    lineNumberDigits_ = digits;
    std::string widest(static_cast<size_t>(digits), '9');
    // Measures a run of nines as long as the digit count, in the line-number style: 120 lines
    // gives "999", and the padding is added on top.
    sptr_t width = send(SCI_TEXTWIDTH, STYLE_LINENUMBER, reinterpret_cast<sptr_t>(widest.c_str()));
    send(SCI_SETMARGINWIDTHN, kLineNumberMargin, width + kLineNumberPadding);
}

void ScintillaControl::configure(const EditorSettings& settings) {
    if (window_ == nullptr)
        return;
    const ThemeColours& theme = themeColours(settings.theme);
    send(SCI_STYLESETFONT, STYLE_DEFAULT, reinterpret_cast<sptr_t>("Courier New"));
    send(SCI_STYLESETSIZE, STYLE_DEFAULT, settings.fontSize);

    send(SCI_STYLESETFORE, STYLE_DEFAULT, colour(theme.defaultFore));
    send(SCI_STYLESETBACK, STYLE_DEFAULT, colour(theme.defaultBack));
    // Copies the default style to every style, so the default font, size and colours must be set
    // before it and the per-style colours after it, or they would be overwritten.
    send(SCI_STYLECLEARALL);
    send(SCI_STYLESETFORE, SCE_C_WORD, colour(theme.keyword));
    send(SCI_STYLESETFORE, SCE_C_WORD2, colour(theme.builtin));
    for (uptr_t style : {SCE_C_STRING, SCE_C_CHARACTER})
        send(SCI_STYLESETFORE, style, colour(theme.string));
    send(SCI_STYLESETFORE, SCE_C_PREPROCESSOR, colour(theme.preprocessor));
    for (uptr_t style : {SCE_C_COMMENT, SCE_C_COMMENTLINE, SCE_C_COMMENTDOC})
        send(SCI_STYLESETFORE, style, colour(theme.comment));
    // Only themes that colour plain text set numbers, operators, identifiers and unclosed strings;
    // with other themes these keep the default foreground.
    if (theme.plainHasColour) {
        for (uptr_t style : {SCE_C_NUMBER, SCE_C_UUID, SCE_C_OPERATOR, SCE_C_IDENTIFIER, SCE_C_STRINGEOL})
            send(SCI_STYLESETFORE, style, colour(theme.plain));
    }
    if (theme.darkFrame) {
        send(SCI_STYLESETFORE, STYLE_LINENUMBER, colour(kDarkMarginFore));
        send(SCI_STYLESETBACK, STYLE_LINENUMBER, colour(kDarkMarginBack));
    }
    send(SCI_STYLESETBOLD, SCE_C_WORD2, 1);
    send(SCI_SETCARETLINEBACK, colour(theme.caretLine));
    send(SCI_SETCARETFORE, colour(theme.caret));
    // The 1 tells the control to use the given selection colour instead of its own.
    send(SCI_SETSELBACK, 1, colour(theme.selection));

    // Each call hands the control a new lexer instance made from the linked C-like module.
    send(SCI_SETILEXER, 0, reinterpret_cast<sptr_t>(lmCPP.Create()));
    // Word list 0 is drawn in SCE_C_WORD and list 1 in SCE_C_WORD2, the two styles coloured above.
    send(SCI_SETKEYWORDS, 0, reinterpret_cast<sptr_t>(kKeywords));
    send(SCI_SETKEYWORDS, 1, reinterpret_cast<sptr_t>(kBuiltinNames));
    send(SCI_SETTABWIDTH, 4);
    send(SCI_SETMARGINTYPEN, kLineNumberMargin, SC_MARGIN_NUMBER);
    // Forced because a new font size changes the margin's width even when the digit count stays
    // the same.
    fitLineNumberMargin(true);
    send(SCI_SETCARETLINEVISIBLE, 1);
    send(SCI_SETCODEPAGE, SC_CP_UTF8);
    ShowWindow(window_, SW_SHOW);
    InvalidateRect(window_, nullptr, TRUE);
}

void ScintillaControl::loadText(const std::string& utf8) {
    // The control refuses edits while read-only, so the flag is lifted for the load and restored
    // afterwards.
    bool wasReadOnly = send(SCI_GETREADONLY) != 0;
    send(SCI_SETREADONLY, 0);
    send(SCI_CLEARALL);
    send(SCI_APPENDTEXT, utf8.size(), reinterpret_cast<sptr_t>(utf8.data()));
    send(SCI_SETREADONLY, wasReadOnly ? 1 : 0);
    send(SCI_GOTOPOS, 0);
    // Clears the history so undo cannot bring back the previous document's text.
    send(SCI_EMPTYUNDOBUFFER);
    // The width tracks the widest line shown; it starts afresh for a new text.
    send(SCI_SETSCROLLWIDTH, 1);
}

std::string ScintillaControl::text() const {
    auto size = static_cast<size_t>(std::max<sptr_t>(send(SCI_GETLENGTH), 0));
    // One extra byte for the terminating zero the control writes; without a control the size is 0
    // and the result is empty.
    std::vector<char> buffer(size + 1, '\0');
    send(SCI_GETTEXT, size + 1, reinterpret_cast<sptr_t>(buffer.data()));
    return std::string(buffer.data(), size);
}

void ScintillaControl::setReadOnly(bool readOnly) {
    send(SCI_SETREADONLY, readOnly ? 1 : 0);
}

long ScintillaControl::length() const {
    return static_cast<long>(send(SCI_GETLENGTH));
}

long ScintillaControl::currentPos() const {
    return static_cast<long>(send(SCI_GETCURRENTPOS));
}

long ScintillaControl::lineFromPosition(long position) const {
    return static_cast<long>(send(SCI_LINEFROMPOSITION, at(position)));
}

long ScintillaControl::positionFromLine(long line) const {
    return static_cast<long>(send(SCI_POSITIONFROMLINE, at(line)));
}

int ScintillaControl::charAt(long position) const {
    // Masks to 0–255 so bytes above 0x7F, which may arrive sign-extended, stay positive.
    return static_cast<int>(send(SCI_GETCHARAT, at(position)) & 0xFF);
}

long ScintillaControl::wordStartPosition(long position) const {
    return static_cast<long>(send(SCI_WORDSTARTPOSITION, at(position), 0));
}

long ScintillaControl::braceMatch(long position) const {
    return static_cast<long>(send(SCI_BRACEMATCH, at(position), 0));
}

int ScintillaControl::lineIndentation(long line) const {
    return static_cast<int>(send(SCI_GETLINEINDENTATION, at(line)));
}

void ScintillaControl::replaceRange(long start, long end, const std::string& text) {
    send(SCI_SETTARGETSTART, at(start));
    send(SCI_SETTARGETEND, at(end));
    // The length is passed explicitly, so the whole text is used even when it holds zero bytes.
    send(SCI_REPLACETARGET, text.size(), reinterpret_cast<sptr_t>(text.c_str()));
}

void ScintillaControl::replaceSelection(const std::string& text) {
    // The control reads this as a zero-terminated string, so text after a zero byte is dropped.
    send(SCI_REPLACESEL, 0, reinterpret_cast<sptr_t>(text.c_str()));
}

long ScintillaControl::findText(long from, long to, const std::string& text, int flags) const {
    // The control fills the last range with the match's extent; the returned value is the match
    // start, and any negative answer becomes -1.
    Sci_TextToFindFull find{{from, to}, text.c_str(), {0, 0}};
    sptr_t found = send(SCI_FINDTEXTFULL, static_cast<uptr_t>(flags), reinterpret_cast<sptr_t>(&find));
    return found < 0 ? -1 : static_cast<long>(found);
}

void ScintillaControl::setSelection(long start, long end) {
    // Only the start is clamped: a negative end reaches the control, which takes a negative caret
    // as the end of the document.
    send(SCI_SETSEL, at(start), end);
}

std::string ScintillaControl::selectedText() const {
    sptr_t start = send(SCI_GETSELECTIONSTART);
    sptr_t end = send(SCI_GETSELECTIONEND);
    auto size = static_cast<size_t>(std::max<sptr_t>(send(SCI_GETSELTEXT, 0, 0), 0));
    std::vector<char> buffer(size + 1, '\0');
    send(SCI_GETSELTEXT, 0, reinterpret_cast<sptr_t>(buffer.data()));
    // Keeps the smaller of the reported size and the selection's span: a size of 6 with start 10
    // and end 15 gives 5 bytes.
    size_t count = std::min(static_cast<size_t>(std::max<sptr_t>(end - start, 0)), size);
    return std::string(buffer.data(), count);
}

} // namespace vorn::ide
