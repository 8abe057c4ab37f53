// VornIDE's main window: the menus and their commands, the document's path,
// modified flag and encoding, loading and saving, running the script in a
// terminal window, and the wiring of the editing component, the find dialog,
// the settings and the recent-files menu.
#pragma once

#include "FindDialog.h"
#include "ScintillaEditor.h"
#include "UserInteraction.h"
#include "core/Document.h"
#include "core/Finder.h"
#include "core/RecentFiles.h"
#include "core/SettingsStore.h"

#include <QMainWindow>

#include <memory>

class QMenu;

namespace vorn::ide {

struct WindowSetup {
    QString settingsFolder;   // Documents + "/Vorn"
    QString programFolder;    // where VornIDE, Vorn, Vorn32, examples/ and docs/ lie
    QString fileArgument;     // the file named on the command line, or empty
};

class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    MainWindow(WindowSetup setup, std::unique_ptr<UserInteraction> interaction);

    // Opens the file argument, or starts a new document; runs once, shortly
    // after the window was created.
    void startUp();

    void newDocument();
    void open();
    void openSample();
    // true once the document was written.
    bool save();
    bool saveAs();
    void run(bool thirtyTwoBit);
    void openRecent(int slot);
    void showFind();
    void findNext();
    void showSettings();
    void showAbout();
    void startNewWindow();
    void openTutorial();
    void openWebsite();

    ScintillaEditor* editor() const { return editor_; }
    FindDialog* findDialog() const { return findDialog_; }
    QMenu* fileMenu() const { return fileMenu_; }
    QMenu* recentMenu() const { return recentMenu_; }
    const Document& document() const { return document_; }
    const SettingsStore& settings() const { return settings_; }
    const Finder& finder() const { return finder_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenus();
    void rebuildRecentMenu();
    void addToRecent(const std::string& path);
    void applySettings();
    // The modified prompt: false when the pending action must not go on.
    bool mayCloseDocument();
    bool loadFile(const QString& path);
    // Encodes and writes the editor's text; false after reporting why not.
    bool writeDocument(const QString& path, const QString& failureText);
    void setTitle();
    void onModified(int modificationType);
    void onUpdateUi();
    void onDoubleClick();
    void openAddress(const char* key, const char* page);

    WindowSetup setup_;
    std::unique_ptr<UserInteraction> interaction_;
    SettingsStore settings_;
    RecentFiles recent_;
    Document document_;
    Finder finder_;
    ScintillaEditor* editor_;
    FindDialog* findDialog_;
    QMenu* fileMenu_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    int lastTyped_ = 0;
    bool started_ = false;
};

// Paths as the file system takes them, and back.
std::string localPath(const QString& path);
QString displayPath(const std::string& path);

} // namespace vorn::ide
