/*
 * Runs the editor's main window: a Scintilla editor, a modeless find dialog, the menus, and a
 * document record (path, encoding, read-only and modified flags) that loading, saving and running
 * all read and update. Any action that would drop the current text first goes through
 * mayCloseDocument, which can offer to save. Start-up finishes on a timer after the constructor
 * and loads the file argument or the sample program. Prompts, file choosers, dialogs, browsers and
 * new processes all go through the UserInteraction object, and settings and recent files persist
 * through settings_.
 */
#include "MainWindow.h"

#include "AboutDialog.h"
#include "SettingsDialog.h"
#include "core/AutoIndent.h"
#include "core/FileBytes.h"
#include "core/RunScript.h"
#include "core/UnsavedChanges.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace vorn::ide {

// The document keeps paths as the file system's bytes, made by QFile's name encoding; displayPath
// turns such bytes back into text for titles, menus and dialogs.
std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString displayPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

MainWindow::MainWindow(WindowSetup setup, std::unique_ptr<UserInteraction> interaction)
    : setup_(std::move(setup)), interaction_(std::move(interaction)), settings_(localPath(setup_.settingsFolder)),
      editor_(new ScintillaEditor(this)), findDialog_(new FindDialog(this)) {
    setWindowIcon(applicationIcon());
    setCentralWidget(editor_);
    resize(1040, 600);
    buildMenus();
    // rebuildRecentMenu fills recentMenu_, which buildMenus creates, so these calls must keep this
    // order.
    rebuildRecentMenu();
    setWindowTitle(QStringLiteral("Vorn"));
    applySettings();
    findDialog_->hide();

    // The typed character is kept only until the next UI update, which hands it to auto-indent
    // once.
    connect(editor_, &QsciScintillaBase::SCN_CHARADDED, this, [this](int c) { lastTyped_ = c; });
    connect(editor_, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { onUpdateUi(); });
    connect(editor_, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char*, int, int, int, int, int, int, int) { onModified(type); });
    // The dialog's text is updated from a zero-delay timer, so it reads the selection only after
    // the component has made it.
    connect(editor_, &QsciScintillaBase::SCN_DOUBLECLICK, this, [this](int, int, int) {
        // The component selects the word once its own handling is done.
        QTimer::singleShot(0, this, &MainWindow::onDoubleClick);
    });
    connect(findDialog_, &FindDialog::findNextRequested, this,
            [this] { finder_.search(*editor_, findDialog_->findText(), findDialog_->flags()); });
    connect(findDialog_, &FindDialog::replaceRequested, this, [this] {
        finder_.replace(*editor_, findDialog_->findText(), findDialog_->replacementText(), findDialog_->flags());
    });
    connect(findDialog_, &FindDialog::replaceAllRequested, this, [this] {
        finder_.replaceAll(*editor_, findDialog_->findText(), findDialog_->replacementText(), findDialog_->flags());
    });
    editor_->setFocus();
    // The 100 ms delay lets the window appear before a file loads or a prompt shows; the started_
    // flag makes any later call do nothing.
    QTimer::singleShot(100, this, &MainWindow::startUp);
}

void MainWindow::buildMenus() {
    // Builds one menu item whose triggered signal calls a member function or a lambda; the default
    // empty key sequence leaves the item without a shortcut.
    auto add = [this](QMenu* menu, const char* text, auto command, const QKeySequence& keys = {}) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    // Makes a handler that sends one Scintilla command message straight to the editor.
    auto send = [this](unsigned int message) { return [this, message] { editor_->send(message); }; };

    fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
    add(fileMenu_, "New &Window", &MainWindow::startNewWindow);
    fileMenu_->addSeparator();
    add(fileMenu_, "&New", &MainWindow::newDocument);
    add(fileMenu_, "&Open...", &MainWindow::open, QKeySequence(Qt::CTRL | Qt::Key_O));
    add(fileMenu_, "&Save", &MainWindow::save, QKeySequence(Qt::CTRL | Qt::Key_S));
    add(fileMenu_, "Save &as...", &MainWindow::saveAs);
    add(fileMenu_, "Sa&mple...", &MainWindow::openSample);
    recentMenu_ = fileMenu_->addMenu(QStringLiteral("&Recent files"));

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    add(edit, "&Redo", send(QsciScintillaBase::SCI_REDO), QKeySequence(Qt::CTRL | Qt::Key_Y));
    add(edit, "&Undo", send(QsciScintillaBase::SCI_UNDO), QKeySequence(Qt::CTRL | Qt::Key_Z));
    edit->addSeparator();
    add(edit, "&Copy", send(QsciScintillaBase::SCI_COPY), QKeySequence(Qt::CTRL | Qt::Key_C));
    add(edit, "Cu&t", send(QsciScintillaBase::SCI_CUT), QKeySequence(Qt::CTRL | Qt::Key_X));
    add(edit, "&Paste", send(QsciScintillaBase::SCI_PASTE), QKeySequence(Qt::CTRL | Qt::Key_P));
    add(edit, "&Delete", send(QsciScintillaBase::SCI_CLEAR), QKeySequence(Qt::Key_Delete));
    add(edit, "Select &All", send(QsciScintillaBase::SCI_SELECTALL), QKeySequence(Qt::CTRL | Qt::Key_A));
    edit->addSeparator();
    add(edit, "&Find and Replace", &MainWindow::showFind, QKeySequence(Qt::CTRL | Qt::Key_F));
    add(edit, "Find &Next", &MainWindow::findNext, QKeySequence(Qt::Key_F3));

    QMenu* runMenu = menuBar()->addMenu(QStringLiteral("&Run"));
    add(runMenu, "&Run", [this] { run(false); }, QKeySequence(Qt::Key_F5));
    add(runMenu, "Run (&32 bit)", [this] { run(true); });

    QMenu* option = menuBar()->addMenu(QStringLiteral("&Option"));
    add(option, "&Settings", &MainWindow::showSettings);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, "&About", &MainWindow::showAbout);
    add(help, "&Tutorial", &MainWindow::openTutorial);
    add(help, "&Visit Website...", &MainWindow::openWebsite);
}

void MainWindow::startUp() {
    if (started_)
        return;
    started_ = true;
    if (setup_.fileArgument.isEmpty()) {
        newDocument();
        return;
    }
    // The path and title are set before loading, so the window is already named after the argument
    // when the load fails.
    document_.path = localPath(setup_.fileArgument);
    setTitle();
    // A file that cannot be opened leaves an empty editor; Save creates it.
    loadFile(setup_.fileArgument);
}

void MainWindow::setTitle() {
    setWindowTitle(displayPath(document_.title()));
}

void MainWindow::applySettings() {
    editor_->configure(settings_.readEditorSettings());
}

void MainWindow::rebuildRecentMenu() {
    recent_.load(settings_);
    recentMenu_->clear();
    // Each action captures its own slot number. Any & in a path is doubled so it shows as itself
    // instead of marking a menu mnemonic.
    for (const auto& [slot, text] : recent_.menuEntries()) {
        QString label = displayPath(text);
        label.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = recentMenu_->addAction(label);
        connect(action, &QAction::triggered, this, [this, number = slot] { openRecent(number); });
    }
}

void MainWindow::addToRecent(const std::string& path) {
    // The menu is rebuilt only when add reports that the list changed.
    if (recent_.add(path, settings_))
        rebuildRecentMenu();
}

// Hands the modified flag and two callbacks, the save prompt and save itself, to the shared rule
// that decides whether the current document may be dropped.
bool MainWindow::mayCloseDocument() {
    return vorn::ide::mayCloseDocument(
        document_.modified, [this] { return interaction_->askToSave(this); }, [this] { return save(); });
}

// A failed read changes nothing and returns false. Otherwise the editor is made writable so its
// text can be replaced, then it takes the decoded file's own read-only state.
bool MainWindow::loadFile(const QString& path) {
    auto bytes = readFileBytes(localPath(path));
    if (!bytes)
        return false;
    DecodedText text = decodeFileBytes(*bytes);
    editor_->setReadOnly(false);
    editor_->loadText(text.utf8);
    editor_->setReadOnly(text.readOnly);
    document_.path = localPath(path);
    document_.encoding = text.encoding;
    document_.readOnly = text.readOnly;
    // Cleared after the text is loaded, so that loading the text does not leave the document
    // counted as changed.
    document_.modified = false;
    setTitle();
    addToRecent(document_.path);
    if (text.readOnly)
        interaction_->warn(this, path + QStringLiteral(" is neither UTF-8 nor code page 936 text, so it is open "
                                                       "read-only: saving it could change its bytes."));
    return true;
}

void MainWindow::newDocument() {
    if (!mayCloseDocument())
        return;
    editor_->setReadOnly(false);
    editor_->loadText(kSampleProgram);
    // The record is reset after the sample text is loaded, so the new document has no path and
    // counts as unchanged; Save then asks for a file name.
    document_ = Document{};
    setTitle();
}

void MainWindow::open() {
    if (!mayCloseDocument())
        return;
    // An empty Init/Dir value marks the first Open, whose chooser starts in the program folder;
    // once a file is chosen the value becomes 1 and later calls pass an empty folder.
    bool firstTime = settings_.value("Init", "Dir", "").empty();
    QString chosen = interaction_->openFileName(this, firstTime ? setup_.programFolder : QString());
    if (chosen.isEmpty())
        return;
    settings_.setValue("Init", "Dir", "1");
    if (!loadFile(chosen))
        interaction_->warn(this, chosen + QStringLiteral(" Open file error!"));
}

void MainWindow::openSample() {
    if (!mayCloseDocument())
        return;
    QString samples = setup_.programFolder + QStringLiteral("/examples");
    // Falls back to the program folder when it has no examples folder.
    QString chosen = interaction_->openFileName(this, QFileInfo(samples).isDir() ? samples : setup_.programFolder);
    if (!chosen.isEmpty() && !loadFile(chosen))
        interaction_->warn(this, chosen + QStringLiteral(" Open file error!"));
}

void MainWindow::openRecent(int slot) {
    // An empty slot returns before the save prompt, so choosing an unused entry never asks
    // anything.
    std::string path = recent_.slot(slot);
    if (path.empty())
        return;
    if (!mayCloseDocument())
        return;
    if (!loadFile(displayPath(path))) {
        interaction_->warn(this, QStringLiteral(" Open file error!"));
        // A slot whose file no longer loads is cleared.
        recent_.clearSlot(slot);
    }
}

// Refuses a read-only document, then encodes the editor text back into the document's own encoding
// and writes it. Each failure warns with its own text and returns false, leaving the path and
// modified flag as they were.
bool MainWindow::writeDocument(const QString& path, const QString& failureText) {
    if (document_.readOnly) {
        interaction_->warn(this, QStringLiteral("This file is open read-only: its bytes are neither UTF-8 nor "
                                                "code page 936 text, so saving could change them."));
        return false;
    }
    auto bytes = encodeForFile(editor_->text(), document_.encoding);
    if (!bytes) {
        interaction_->warn(this, failureText + QStringLiteral("\nThe text holds characters that code page 936 "
                                                              "cannot store."));
        return false;
    }
    if (!writeFileBytes(localPath(path), *bytes)) {
        interaction_->warn(this, failureText);
        return false;
    }
    return true;
}

bool MainWindow::save() {
    // A document without a path is saved through Save As.
    if (document_.path.empty())
        return saveAs();
    if (!writeDocument(displayPath(document_.path), QStringLiteral("Save file error!")))
        return false;
    document_.modified = false;
    // The title flickers once as a sign that the file was saved.
    setWindowTitle(QStringLiteral("Vorn"));
    QTimer::singleShot(50, this, &MainWindow::setTitle);
    return true;
}

bool MainWindow::saveAs() {
    QString chosen = interaction_->saveFileName(this);
    if (chosen.isEmpty())
        return false;
    if (!writeDocument(chosen, chosen + QStringLiteral(" Save file error!")))
        return false;
    // The path and the recent list change only after a successful write, so a failed or cancelled
    // Save As keeps the old name.
    document_.path = localPath(chosen);
    document_.modified = false;
    setTitle();
    addToRecent(document_.path);
    return true;
}

// Nothing runs for an empty editor. The document is saved first, through Save As when it has no
// path; if that is cancelled the path stays empty and the run stops.
void MainWindow::run(bool thirtyTwoBit) {
    if (editor_->length() == 0)
        return;
    if (document_.path.empty())
        saveAs();
    else if (document_.modified)
        save();
    if (document_.path.empty())
        return;

    // The interpreter, Vorn or Vorn32, must be an executable file in the program folder.
    QString interpreter = setup_.programFolder + (thirtyTwoBit ? QStringLiteral("/Vorn32") : QStringLiteral("/Vorn"));
    if (!QFileInfo(interpreter).isExecutable()) {
        interaction_->warn(this, QStringLiteral("The interpreter %1 was not found beside the editor.").arg(interpreter));
        return;
    }
    std::string temp = localPath(QDir::tempPath());
    // The run script goes into the folder privateRunFolder picks from XDG_RUNTIME_DIR and the temp
    // folder; its text is built from the temp folder, the interpreter and the document path.
    std::string folder = privateRunFolder(qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString(), temp);
    auto script = writeRunScript(folder, runScriptText(temp, localPath(interpreter), document_.path));
    if (!script) {
        interaction_->warn(this, QStringLiteral("create bat file error!"));
        return;
    }
    // The terminal command is built from TERMINAL and the script path. The predicate treats a name
    // as present when it is found on the search path or, for a name with a slash, when it is an
    // executable file.
    auto command = terminalCommand(qEnvironmentVariable("TERMINAL").toStdString(), *script, [](const std::string& name) {
        return !QStandardPaths::findExecutable(QString::fromStdString(name)).isEmpty() ||
               (name.find('/') != std::string::npos && QFileInfo(QString::fromStdString(name)).isExecutable());
    });
    if (command.empty()) {
        interaction_->warn(this, QStringLiteral("No terminal window can be opened: install xterm, or name a "
                                                "terminal program in the TERMINAL environment variable."));
        return;
    }
    QStringList arguments;
    // command[0] is the program to start and every later element one of its arguments.
    for (size_t i = 1; i < command.size(); ++i)
        arguments << displayPath(command[i]);
    if (!interaction_->startDetached(QString::fromStdString(command[0]), arguments, QDir::tempPath()))
        interaction_->warn(this, QStringLiteral("The terminal %1 could not be started.")
                                     .arg(QString::fromStdString(command[0])));
}

void MainWindow::showFind() {
    // Each opening passes the cursor position to finder_.begin and centres the dialog over the
    // window, with the frame sized by adjustSize first. The find text is selected so typing
    // replaces it.
    finder_.begin(editor_->currentPos());
    findDialog_->adjustSize();
    QRect frame = findDialog_->frameGeometry();
    frame.moveCenter(frameGeometry().center());
    findDialog_->move(frame.topLeft());
    findDialog_->show();
    findDialog_->raise();
    findDialog_->activateWindow();
    findDialog_->findEdit()->selectAll();
    findDialog_->findEdit()->setFocus();
}

void MainWindow::findNext() {
    finder_.findNext(*editor_, findDialog_->flags());
}

void MainWindow::showSettings() {
    SettingsDialog dialog(settings_, this);
    // Settings reach the editor only when the dialog is accepted.
    if (interaction_->runDialog(dialog) == QDialog::Accepted)
        applySettings();
}

void MainWindow::showAbout() {
    AboutDialog dialog(this);
    interaction_->runDialog(dialog);
}

void MainWindow::startNewWindow() {
    // A new window is a separate process of this same program, started in the program folder.
    interaction_->startDetached(QCoreApplication::applicationFilePath(), {}, setup_.programFolder);
}

// A key in the Help section of the settings can override each address. Otherwise the address is a
// file URL for the page under docs in the program folder, which fromUserInput accepts as well as a
// plain address.
void MainWindow::openAddress(const char* key, const char* page) {
    QString fallback = QUrl::fromLocalFile(setup_.programFolder + QStringLiteral("/docs/") + QLatin1String(page))
                           .toString();
    QString address = QString::fromStdString(settings_.value("Help", key, fallback.toStdString()));
    interaction_->openUrl(QUrl::fromUserInput(address));
}

void MainWindow::openTutorial() {
    openAddress("tutorial", "tutorial.html");
}

void MainWindow::openWebsite() {
    openAddress("website", "index.html");
}

void MainWindow::onModified(int modificationType) {
    // The lexer's restyling reports a style change by the user action flag.
    constexpr int kRestyling = QsciScintillaBase::SC_MOD_CHANGESTYLE | QsciScintillaBase::SC_PERFORMED_USER;
    // Only a notice with exactly this pair of flags is ignored; any other modification marks the
    // document as changed.
    if (modificationType != kRestyling)
        document_.modified = true;
}

void MainWindow::onUpdateUi() {
    // Reading and clearing the character here means an update without a new typed character passes
    // 0.
    int typed = lastTyped_;
    lastTyped_ = 0;
    applyAutoIndent(*editor_, typed);
}

void MainWindow::onDoubleClick() {
    // The word selected by the double click becomes the find text.
    findDialog_->findEdit()->setText(QString::fromStdString(editor_->selectedText()));
    findDialog_->findEdit()->selectAll();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the window goes through the same rule as the other actions; when it refuses, the
    // event is ignored and the window stays open.
    if (mayCloseDocument())
        event->accept();
    else
        event->ignore();
}

} // namespace vorn::ide
