// VornIDE's main window on Windows: a dialog with the menu bar and the
// Scintilla control filling it; the commands of the menus and keys, the
// document's path, modified flag and encoding, loading and saving, running the
// script through "run.bat" in a console window, and the find dialog, the
// settings and the recent-files menu.
#pragma once

#include "FindDialog.h"
#include "ScintillaControl.h"

#include "core/Document.h"
#include "core/Finder.h"
#include "core/RecentFiles.h"
#include "core/SettingsStore.h"

#include <windows.h>

#include <string>

namespace vorn::ide {

struct WindowSetup {
    std::string settingsFolder; // Documents + "\Vorn"
    std::string programFolder;  // where VornIDE.exe, Vorn.exe, Vorn32.exe, examples\ and docs\ lie
    std::string fileArgument;   // the file named on the command line, or empty
};

class MainWindow {
  public:
    explicit MainWindow(WindowSetup setup);

    // Makes the window (hidden); false when the dialog cannot be made.
    bool create();
    HWND window() const { return window_; }
    // Keys first go to the find dialog when it has them, then to the
    // accelerators; true when the message was handled so.
    bool preTranslate(MSG& message);

  private:
    static INT_PTR CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
    void initialise();
    void command(int identifier);
    void notify(const SCNotification& notification);
    void timer(UINT_PTR identifier);
    void close();

    void startUp();
    void newDocument();
    void open();
    void openSample();
    bool save();
    bool saveAs();
    void run(bool thirtyTwoBit);
    void openRecent(int slot);
    void showFind();
    void findNext();
    void findButton(int command);
    void showSettings();
    void showAbout();
    void openAddress(const char* key, const char* page);

    void rebuildRecentMenu();
    void addToRecent(const std::string& path);
    bool mayCloseDocument();
    bool loadFile(const std::string& path);
    bool writeDocument(const std::string& path, const std::string& failureText);
    void setTitle();
    void setTitle(const std::string& title);

    WindowSetup setup_;
    HWND window_ = nullptr;
    HACCEL accelerators_ = nullptr;
    HMENU recentMenu_ = nullptr;
    SettingsStore settings_;
    RecentFiles recent_;
    Document document_;
    Finder finder_;
    ScintillaControl editor_;
    FindDialog findDialog_;
    int lastTyped_ = 0;
};

} // namespace vorn::ide
