/*
 * Runs the modal settings dialog: fill loads the font-size list and the theme buttons from the
 * store, and OK makes confirm write them back before the dialog ends. The store's address rides in
 * the dialog's user data from WM_INITDIALOG on, so it must outlive the dialog, which the modal
 * call ensures.
 */
#include "SettingsDialog.h"

#include "resource.h"

#include <string>

namespace vorn::ide {

namespace {

constexpr int kSmallestFont = 7;
constexpr int kLargestFont = 20;

void fill(HWND dialog, const SettingsStore& store) {
    HWND sizes = GetDlgItem(dialog, IDC_FONT_SIZE);
    // Sizes are added in order, so an entry's index is its size minus kSmallestFont; confirm
    // relies on this.
    for (int size = kSmallestFont; size <= kLargestFont; ++size)
        SendMessageW(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(size).c_str()));
    // 12 is chosen first so it stays selected when the stored size is not in the list.
    SendMessageW(sizes, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"12"));
    EditorSettings settings = store.readEditorSettings();
    // An exact match of the whole text, so that "1" never picks "10".
    LRESULT index = SendMessageW(sizes, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(std::to_wstring(settings.fontSize).c_str()));
    if (index != CB_ERR)
        SendMessageW(sizes, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    CheckRadioButton(dialog, IDC_CLASSIC, IDC_DARK, settings.theme != 0 ? IDC_DARK : IDC_CLASSIC);
}

void confirm(HWND dialog, const SettingsStore& store) {
    HWND sizes = GetDlgItem(dialog, IDC_FONT_SIZE);
    LRESULT index = SendMessageW(sizes, CB_GETCURSEL, 0, 0);
    // Index 5 gives 7 + 5 = 12; with no selection 12 is written.
    std::string size = index == CB_ERR ? "12" : std::to_string(kSmallestFont + index);
    store.writeEditorSettings(size, IsDlgButtonChecked(dialog, IDC_DARK) == BST_CHECKED);
}

INT_PTR CALLBACK settingsProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Kept here because later WM_COMMAND messages carry no store pointer.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        fill(dialog, *reinterpret_cast<const SettingsStore*>(lParam));
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    int command = LOWORD(wParam);
    if (command == IDOK)
        confirm(dialog, *reinterpret_cast<const SettingsStore*>(GetWindowLongPtrW(dialog, DWLP_USER)));
    // Cancel ends the dialog without writing anything.
    if (command == IDOK || command == IDCANCEL) {
        EndDialog(dialog, command);
        return TRUE;
    }
    return FALSE;
}

} // namespace

bool runSettingsDialog(HWND owner, const SettingsStore& store) {
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SETTINGS), owner, settingsProcedure,
                           reinterpret_cast<LPARAM>(&store)) == IDOK;
}

} // namespace vorn::ide
