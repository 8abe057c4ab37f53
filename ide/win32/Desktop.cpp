/*
 * Wraps the Windows shell calls the editor needs, converting between UTF-8 std::string and wide
 * text with widen and narrow at each call. The folder queries return an empty text on failure and
 * drop trailing separators. The open and save dialogs share one helper and differ only in their
 * flags and start folder.
 */
#include "Desktop.h"

#include "WideText.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

namespace vorn::ide {

namespace {

// The filter "Vorn file(*.vn)|*.vn|Vorn server page(*.vsp)|*.vsp|All files(*.*)|*.*||"
// in the dialogs' form, NUL between the parts.
const wchar_t kFileFilter[] =
    L"Vorn file(*.vn)\0*.vn\0Vorn server page(*.vsp)\0*.vsp\0All files(*.*)\0*.*\0";

// Strips trailing separators but stops at three characters, so "C:\Temp\" becomes "C:\Temp" while
// a drive root "C:\" keeps its backslash.
std::string withoutFinalBackslash(std::wstring path) {
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return narrow(path);
}

std::string runFileDialog(HWND owner, bool save, const std::string& startFolder) {
    // Long paths fit: the dialog writes at most this many characters.
    std::vector<wchar_t> file(32768, L'\0');
    std::wstring folder = widen(startFolder);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kFileFilter;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    // With "vn" as the default extension, a name typed without one gets .vn. OFN_NOCHANGEDIR
    // leaves the process's current folder as it was.
    dialog.lpstrDefExt = L"vn";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NOCHANGEDIR |
                   (save ? 0 : OFN_FILEMUSTEXIST | OFN_CREATEPROMPT);
    BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    return chosen ? narrow(file.data()) : std::string();
}

} // namespace

std::string documentsFolder() {
    wchar_t path[MAX_PATH] = {};
    // CSIDL_FLAG_CREATE makes the Documents folder if it is missing.
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return withoutFinalBackslash(path);
}

std::string temporaryFolder() {
    wchar_t path[MAX_PATH + 1] = {};
    // When the buffer is too small, GetTempPathW returns the length it needs, so a result above
    // MAX_PATH means the path did not fit.
    DWORD length = GetTempPathW(MAX_PATH + 1, path);
    if (length == 0 || length > MAX_PATH)
        return {};
    return withoutFinalBackslash(path);
}

std::string programPath() {
    std::vector<wchar_t> path(32768, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A length equal to the buffer size means the path was cut short.
    if (length == 0 || length >= path.size())
        return {};
    return narrow(std::wstring_view(path.data(), length));
}

std::string programFolder() {
    std::string path = programPath();
    // Either separator counts. With no separator, as when programPath failed and returned an empty
    // text, the result is empty.
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A path that does not exist, or whose attributes cannot be read, counts as neither a file nor a
// folder.
bool isFile(const std::string& path) {
    DWORD attributes = GetFileAttributesW(widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool isFolder(const std::string& path) {
    DWORD attributes = GetFileAttributesW(widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string openFileDialog(HWND owner, const std::string& startFolder) {
    return runFileDialog(owner, false, startFolder);
}

std::string saveFileDialog(HWND owner) {
    return runFileDialog(owner, true, std::string());
}

SaveChoice askToSave(HWND owner) {
    switch (MessageBoxW(owner, L"The file was modified, Do you want to save it?", L"Vorn",
                        MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        return SaveChoice::Save;
    case IDNO:
        return SaveChoice::Discard;
    // A failed message box, which returns 0, also lands here and keeps the document open.
    default:
        return SaveChoice::Cancel;
    }
}

void warn(HWND owner, const std::string& text) {
    MessageBoxW(owner, widen(text).c_str(), L"Vorn", MB_OK | MB_ICONWARNING);
}

bool shellOpen(const std::string& target, const std::string& folder) {
    std::wstring file = widen(target);
    std::wstring directory = widen(folder);
    // An empty folder is passed as null, so the shell is given no working folder.
    auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", file.c_str(), nullptr,
                                                          directory.empty() ? nullptr : directory.c_str(),
                                                          SW_SHOWNORMAL));
    // Values above 32 mean success.
    return result > 32;
}

} // namespace vorn::ide
