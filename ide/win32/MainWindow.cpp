/*
 * Runs the editor's main window as a modeless dialog that hosts a Scintilla editor control, the
 * Find dialog and the recent-files menu. WM_INITDIALOG calls initialise, whose one-shot start
 * timer later calls startUp to open the command-line file or a new document. Menu commands, editor
 * notifications and timers all arrive through handle. The commands that replace or close the
 * document first go through mayCloseDocument. document_ holds the file's path, encoding, read-only
 * state and modified flag, which loading, saving and SCN_MODIFIED keep current.
 */
#include "MainWindow.h"

#include "Desktop.h"
#include "SettingsDialog.h"
#include "WideText.h"
#include "resource.h"

#include "core/AutoIndent.h"
#include "core/FileBytes.h"
#include "core/RunBatch.h"
#include "core/TextEncoding.h"
#include "core/UnsavedChanges.h"

namespace vorn::ide {

namespace {

// Both timers fire once each time they are set, because timer() kills each one as it fires.
constexpr UINT_PTR kStartTimer = 1;
constexpr UINT_PTR kTitleTimer = 2;
// Posted on a double click, so that the control has selected the word by then.
constexpr UINT kDoubleClicked = WM_APP + 1;
// Each recent slot has its own command: ID_RECENT_FIRST is slot 1, and this value is the last
// slot.
constexpr int kLastRecentCommand = ID_RECENT_FIRST + RecentFiles::kSlots - 1;

// Gives names such as "CP936" for code page 936, the form convertText takes.
std::string codePageName(UINT codePage) {
    return "CP" + std::to_string(codePage);
}

INT_PTR CALLBACK aboutProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

} // namespace

// settings_ is built from setup_ after the move, which works only if setup_ is declared before
// settings_ in the class.
MainWindow::MainWindow(WindowSetup setup) : setup_(std::move(setup)), settings_(setup_.settingsFolder) {}

bool MainWindow::create() {
    // The window has no owner, and initialise runs inside this call during WM_INITDIALOG.
    window_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_VORNIDE_DIALOG), nullptr,
                                 dialogProcedure, reinterpret_cast<LPARAM>(this));
    return window_ != nullptr;
}

// Messages for the Find dialog or its controls go to IsDialogMessageW, so Tab, Enter and Escape
// work there; all others are checked against the accelerator table. A true result means the
// message was used and must not be dispatched.
bool MainWindow::preTranslate(MSG& message) {
    HWND find = findDialog_.window();
    if (find != nullptr && (message.hwnd == find || IsChild(find, message.hwnd)))
        return IsDialogMessageW(find, &message) != 0;
    return accelerators_ != nullptr && TranslateAcceleratorW(window_, accelerators_, &message) != 0;
}

INT_PTR CALLBACK MainWindow::dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        auto* self = reinterpret_cast<MainWindow*>(lParam);
        self->window_ = window;
        self->initialise();
        return FALSE; // the focus is on the editor already
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, DWLP_USER));
    // Messages that arrive before WM_INITDIALOG find no pointer and get default handling.
    return self == nullptr ? FALSE : self->handle(message, wParam, lParam);
}

INT_PTR MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        command(LOWORD(wParam));
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Only notifications from the editor control are read as SCNotification, which begins with
        // the NMHDR header.
        if (header->idFrom == IDC_EDITOR)
            notify(*reinterpret_cast<const SCNotification*>(lParam));
        return TRUE;
    }
    case WM_SIZE:
        MoveWindow(editor_.window(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return TRUE;
    case WM_TIMER:
        timer(wParam);
        return TRUE;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of a system command, so they are masked off before
        // comparing.
        if ((wParam & 0xFFF0) == IDM_ABOUTBOX) {
            showAbout();
            return TRUE;
        }
        return FALSE;
    case kDoubleClicked:
        findDialog_.setFindText(editor_.selectedText());
        return TRUE;
    case WM_CLOSE:
        // The close box goes through close(), so unsaved changes are asked about before the window
        // is destroyed.
        close();
        return TRUE;
    case WM_DESTROY:
        PostQuitMessage(0);
        return TRUE;
    default:
        return FALSE;
    }
}

void MainWindow::initialise() {
    HMENU systemMenu = GetSystemMenu(window_, FALSE);
    wchar_t aboutText[64] = {};
    if (systemMenu != nullptr && LoadStringW(GetModuleHandleW(nullptr), IDS_ABOUTBOX, aboutText, 64) > 0) {
        AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, aboutText);
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    for (WPARAM size : {ICON_BIG, ICON_SMALL}) {
        int pixels = GetSystemMetrics(size == ICON_BIG ? SM_CXICON : SM_CXSMICON);
        auto icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, pixels,
                                                  pixels, LR_DEFAULTCOLOR | LR_SHARED));
        SendMessageW(window_, WM_SETICON, size, reinterpret_cast<LPARAM>(icon));
    }

    if (!editor_.create(window_, IDC_EDITOR))
        warn(window_, "Load SciLexer.dll error...");
    recentMenu_ = CreatePopupMenu();
    // The recent-files popup is appended to the first menu, and rebuildRecentMenu fills it from
    // the settings file.
    AppendMenuW(GetSubMenu(GetMenu(window_), 0), MF_POPUP, reinterpret_cast<UINT_PTR>(recentMenu_),
                L"&Recent files");
    rebuildRecentMenu();
    setTitle("Vorn");
    accelerators_ = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_ACCELERATOR));
    editor_.configure(settings_.readEditorSettings());
    findDialog_.create(window_, [this](int button) { findButton(button); });
    SetFocus(editor_.window());
    // Start-up runs later from the message loop, after creation has returned, not inside
    // WM_INITDIALOG.
    SetTimer(window_, kStartTimer, 100, nullptr);
}

void MainWindow::command(int identifier) {
    switch (identifier) {
    case ID_NEW_WINDOW:
        shellOpen(programPath(), setup_.programFolder);
        break;
    case ID_FILE_NEW:
        newDocument();
        break;
    case ID_FILE_OPEN:
        open();
        break;
    case ID_FILE_SAVE:
        save();
        break;
    case ID_FILE_SAVE_AS:
        saveAs();
        break;
    case ID_SAMPLE:
        openSample();
        break;
    case ID_EDIT_REDO:
        editor_.send(SCI_REDO);
        break;
    case ID_EDIT_UNDO:
        editor_.send(SCI_UNDO);
        break;
    case ID_EDIT_COPY:
        editor_.send(SCI_COPY);
        break;
    case ID_EDIT_CUT:
        editor_.send(SCI_CUT);
        break;
    case ID_EDIT_PASTE:
        editor_.send(SCI_PASTE);
        break;
    case ID_EDIT_DELETE:
        editor_.send(SCI_CLEAR);
        break;
    case ID_EDIT_SELECT_ALL:
        editor_.send(SCI_SELECTALL);
        break;
    case ID_EDIT_FIND:
        showFind();
        break;
    case ID_FIND_NEXT:
        findNext();
        break;
    case ID_RUN:
        run(false);
        break;
    case ID_RUN_32BIT:
        run(true);
        break;
    case ID_SETTINGS:
        showSettings();
        break;
    case ID_ABOUT:
        showAbout();
        break;
    case ID_TUTORIAL:
        openAddress("tutorial", "tutorial.html");
        break;
    case ID_WEBSITE:
        openAddress("website", "index.html");
        break;
    case IDCANCEL: // Escape in a dialog: the editor stays open
        break;
    default:
        // A recent command maps to a slot counted from 1: ID_RECENT_FIRST gives slot 1 and
        // ID_RECENT_FIRST + 2 gives slot 3.
        if (identifier >= ID_RECENT_FIRST && identifier <= kLastRecentCommand)
            openRecent(identifier - ID_RECENT_FIRST + 1);
        break;
    }
}

void MainWindow::notify(const SCNotification& notification) {
    switch (notification.nmhdr.code) {
    case SCN_CHARADDED:
        // The typed character is held until the next SCN_UPDATEUI, which applies auto-indent once
        // and then clears it, so updates not caused by typing pass 0.
        lastTyped_ = notification.ch;
        break;
    case SCN_UPDATEUI: {
        int typed = lastTyped_;
        lastTyped_ = 0;
        applyAutoIndent(editor_, typed);
        break;
    }
    case SCN_MODIFIED:
        // The lexer's restyling reports a style change by the user action flag.
        if (notification.modificationType != (SC_MOD_CHANGESTYLE | SC_PERFORMED_USER))
            document_.modified = true;
        if (notification.linesAdded != 0)
            editor_.fitLineNumberMargin(false);
        break;
    case SCN_DOUBLECLICK:
        PostMessageW(window_, kDoubleClicked, 0, 0);
        break;
    default:
        break;
    }
}

void MainWindow::timer(UINT_PTR identifier) {
    KillTimer(window_, identifier);
    if (identifier == kStartTimer)
        startUp();
    else if (identifier == kTitleTimer)
        setTitle();
}

void MainWindow::close() {
    if (mayCloseDocument())
        DestroyWindow(window_);
}

void MainWindow::startUp() {
    if (setup_.fileArgument.empty()) {
        newDocument();
        return;
    }
    document_.path = setup_.fileArgument;
    setTitle();
    // A file that cannot be opened leaves an empty editor; Save creates it.
    loadFile(setup_.fileArgument);
}

void MainWindow::setTitle() {
    setTitle(document_.title());
}

void MainWindow::setTitle(const std::string& title) {
    SetWindowTextW(window_, widen(title).c_str());
}

void MainWindow::rebuildRecentMenu() {
    // The list is reloaded from the settings file first, so the menu shows what is stored.
    recent_.load(settings_);
    while (GetMenuItemCount(recentMenu_) > 0)
        DeleteMenu(recentMenu_, 0, MF_BYPOSITION);
    for (const auto& [slot, text] : recent_.menuEntries()) {
        std::wstring label;
        // "&" would underline the next letter instead of showing itself.
        for (wchar_t c : widen(text))
            label.append(c == L'&' ? 2 : 1, c);
        // Slot n gets command ID_RECENT_FIRST + n - 1, which command() maps back to n.
        AppendMenuW(recentMenu_, MF_STRING, static_cast<UINT_PTR>(ID_RECENT_FIRST + slot - 1), label.c_str());
    }
}

void MainWindow::addToRecent(const std::string& path) {
    // The menu is rebuilt only when add returns true.
    if (recent_.add(path, settings_))
        rebuildRecentMenu();
}

bool MainWindow::mayCloseDocument() {
    // Asks with askToSave and saves with save(), which falls back to Save As for an unnamed
    // document; a cancelled Save As keeps the document open.
    return vorn::ide::mayCloseDocument(
        document_.modified, [this] { return askToSave(window_); }, [this] { return save(); });
}

bool MainWindow::loadFile(const std::string& path) {
    auto bytes = readFileBytes(path);
    if (!bytes)
        return false;
    DecodedText text = decodeFileBytes(*bytes);
    // Read-only is lifted first so the text can be loaded even if the previous file left the
    // editor read-only; it is then set for this file.
    editor_.setReadOnly(false);
    editor_.loadText(text.utf8);
    editor_.setReadOnly(text.readOnly);
    document_.path = path;
    document_.encoding = text.encoding;
    document_.readOnly = text.readOnly;
    // Cleared after loading, because notify() marks every non-style change as a modification.
    document_.modified = false;
    setTitle();
    addToRecent(document_.path);
    if (text.readOnly)
        warn(window_, path + " is neither UTF-8 nor code page 936 text, so it is open read-only: saving it could "
                             "change its bytes.");
    return true;
}

void MainWindow::newDocument() {
    if (!mayCloseDocument())
        return;
    editor_.setReadOnly(false);
    // A new document starts with the sample program, unnamed, in the default Document state.
    editor_.loadText(kSampleProgram);
    document_ = Document{};
    setTitle();
}

void MainWindow::open() {
    if (!mayCloseDocument())
        return;
    // Until a file has been chosen once, the dialog starts in the program folder; after that, an
    // empty start folder lets the system choose.
    bool firstTime = settings_.value("Init", "Dir", "").empty();
    std::string chosen = openFileDialog(window_, firstTime ? setup_.programFolder : std::string());
    if (chosen.empty())
        return;
    // Recorded as soon as a file is chosen, even if loading it then fails.
    settings_.setValue("Init", "Dir", "1");
    if (!loadFile(chosen))
        warn(window_, chosen + " Open file error!");
}

void MainWindow::openSample() {
    if (!mayCloseDocument())
        return;
    std::string samples = setup_.programFolder + "\\examples";
    // Falls back to the program folder when there is no examples folder.
    std::string chosen = openFileDialog(window_, isFolder(samples) ? samples : setup_.programFolder);
    if (!chosen.empty() && !loadFile(chosen))
        warn(window_, chosen + " Open file error!");
}

void MainWindow::openRecent(int slot) {
    std::string path = recent_.slot(slot);
    // The path is read before asking, so an empty slot brings up no question.
    if (path.empty() || !mayCloseDocument())
        return;
    if (!loadFile(path)) {
        warn(window_, " Open file error!");
        // The path is dropped from recent_ only. The settings file keeps it until the next add
        // rewrites the list, and the menu keeps it until it is rebuilt.
        recent_.clearSlot(slot);
    }
}

bool MainWindow::writeDocument(const std::string& path, const std::string& failureText) {
    // Checked in this order: a read-only document is not written, then the text must fit the
    // encoding, then the write must succeed. Each failure warns and returns false.
    if (document_.readOnly) {
        warn(window_, "This file is open read-only: its bytes are neither UTF-8 nor code page 936 text, so saving "
                      "could change them.");
        return false;
    }
    // A document keeps the encoding it was read in, so a code page 936 file is saved as code page
    // 936.
    auto bytes = encodeForFile(editor_.text(), document_.encoding);
    if (!bytes) {
        warn(window_, failureText + "\nThe text holds characters that code page 936 cannot store.");
        return false;
    }
    if (!writeFileBytes(path, *bytes)) {
        warn(window_, failureText);
        return false;
    }
    return true;
}

bool MainWindow::save() {
    if (document_.path.empty())
        return saveAs();
    if (!writeDocument(document_.path, "Save file error!"))
        return false;
    document_.modified = false;
    // The title flickers once as a sign that the file was saved.
    setTitle("Vorn");
    SetTimer(window_, kTitleTimer, 50, nullptr);
    return true;
}

bool MainWindow::saveAs() {
    std::string chosen = saveFileDialog(window_);
    if (chosen.empty())
        return false;
    if (!writeDocument(chosen, chosen + " Save file error!"))
        return false;
    // The new path is taken only after the write succeeds, so a failed Save As leaves the document
    // as it was.
    document_.path = chosen;
    document_.modified = false;
    setTitle();
    addToRecent(document_.path);
    return true;
}

void MainWindow::run(bool thirtyTwoBit) {
    if (editor_.length() == 0)
        return;
    // An unnamed document is saved first and a modified one is saved. If Save As is cancelled, the
    // path stays empty and nothing runs.
    if (document_.path.empty())
        saveAs();
    else if (document_.modified)
        save();
    if (document_.path.empty())
        return;

    std::string interpreter = setup_.programFolder + (thirtyTwoBit ? "\\Vorn32.exe" : "\\Vorn.exe");
    if (!isFile(interpreter)) {
        warn(window_, "The interpreter " + interpreter + " was not found beside the editor.");
        return;
    }
    // The interpreter takes its arguments in the ANSI code page.
    if (!convertText(document_.path, "UTF-8", codePageName(GetACP()).c_str())) {
        warn(window_, document_.path + "\nThis path holds characters outside the system's code page, which the "
                                       "interpreter cannot be given.");
        return;
    }
    // The console reads a batch file in the OEM code page.
    auto text = runBatchText(interpreter, document_.path);
    // If there is no batch text, or the OEM code page cannot hold it, there are no bytes and the
    // warning below follows.
    auto bytes = text ? convertText(*text, "UTF-8", codePageName(GetOEMCP()).c_str()) : std::nullopt;
    std::string temp = temporaryFolder();
    std::string batch = temp + "\\run.bat";
    if (!bytes || temp.empty() || !writeFileBytes(batch, *bytes)) {
        warn(window_, "create bat file error!");
        return;
    }
    // The batch file has a fixed name in the temporary folder, and the console starts in that
    // folder.
    if (!shellOpen(batch, temp))
        warn(window_, "The console for " + batch + " could not be started.");
}

void MainWindow::showFind() {
    // The search starts from where the caret is when the dialog opens.
    finder_.begin(editor_.currentPos());
    findDialog_.show();
}

void MainWindow::findNext() {
    finder_.findNext(editor_, findDialog_.flags());
}

void MainWindow::findButton(int command) {
    std::string find = findDialog_.findText();
    int flags = findDialog_.flags();
    if (command == IDOK)
        finder_.search(editor_, find, flags);
    else if (command == IDC_REPLACE)
        finder_.replace(editor_, find, findDialog_.replacementText(), flags);
    else if (command == IDC_REPLACE_ALL)
        finder_.replaceAll(editor_, find, findDialog_.replacementText(), flags);
}

void MainWindow::showSettings() {
    // The editor is reconfigured only when the settings dialog returns true.
    if (runSettingsDialog(window_, settings_))
        editor_.configure(settings_.readEditorSettings());
}

void MainWindow::showAbout() {
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUTBOX), window_, aboutProcedure, 0);
}

void MainWindow::openAddress(const char* key, const char* page) {
    std::string fallback = setup_.programFolder + "\\docs\\" + page;
    // A Help entry in the settings file overrides the page in the program's docs folder.
    shellOpen(settings_.value("Help", key, fallback), setup_.programFolder);
}

} // namespace vorn::ide
