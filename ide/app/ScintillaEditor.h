// The editing component: Scintilla, driven only through its messages. It
// applies the highlighting of a theme and font size, moves whole texts in and
// out, and answers the queries of indentation and find/replace.
#pragma once

#include "core/EditorPort.h"
#include "core/SettingsStore.h"

#include <Qsci/qsciscintillabase.h>

#include <string>

namespace vorn::ide {

class ScintillaEditor : public QsciScintillaBase, public EditorPort {
    Q_OBJECT

  public:
    explicit ScintillaEditor(QWidget* parent = nullptr);

    // Font, theme colours, lexer, keywords, tabs, line numbers, caret line, UTF-8.
    void configure(const EditorSettings& settings);
    // Line-number margin width in pixels.
    long lineNumberWidth() const;

    // Replaces the whole text (bytes may include NUL) and empties the undo history.
    void loadText(const std::string& utf8);
    std::string text() const;
    void setReadOnly(bool readOnly);

    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const {
        return SendScintilla(message, wParam, lParam);
    }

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
    // Widens or narrows the line-number margin to the digits of the last line
    // in the current font; only when the digit count changed, unless forced.
    void fitLineNumberMargin(bool force);
    // Dark: the margin and the scroll bars follow the dark background.
    void themeFrame(bool dark);

    int lineNumberDigits_ = 0;
};

} // namespace vorn::ide
