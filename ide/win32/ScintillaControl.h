// The Scintilla editing control (window class "Scintilla", linked into the
// program) as the editor's EditorPort: every query and edit is one of the
// control's messages. Without a control (it could not be created) every
// message answers 0.
#pragma once

#include "core/EditorPort.h"
#include "core/SettingsStore.h"

#include <windows.h>

#include <Scintilla.h>

namespace vorn::ide {

class ScintillaControl : public EditorPort {
  public:
    // The child window, with a sunken edge; false when it cannot be made.
    bool create(HWND parent, int identifier);
    HWND window() const { return window_; }

    sptr_t send(unsigned int message, uptr_t wParam = 0, sptr_t lParam = 0) const;

    // Font, theme colours, lexer and word lists, tabs, margin, code page.
    void configure(const EditorSettings& settings);
    // Replaces the whole text, empties the undo history, caret at the start.
    void loadText(const std::string& utf8);
    std::string text() const;
    void setReadOnly(bool readOnly);
    // Widens the line-number margin when the line count gains a digit.
    void fitLineNumberMargin(bool force);

    long length() const override;
    long currentPos() const override;
    long lineFromPosition(long position) const override;
    long positionFromLine(long line) const override;
    int charAt(long position) const override;
    long wordStartPosition(long position) const override;
    long braceMatch(long position) const override;
    int lineIndentation(long line) const override;
    void replaceRange(long start, long end, const std::string& text) override;
    void replaceSelection(const std::string& text) override;
    long findText(long from, long to, const std::string& text, int flags) const override;
    void setSelection(long start, long end) override;
    std::string selectedText() const override;

  private:
    HWND window_ = nullptr;
    int lineNumberDigits_ = 0;
};

} // namespace vorn::ide
