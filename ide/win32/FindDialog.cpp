/*
 * Runs the modeless Find dialog from a dialog resource. create makes it hidden and ticks Match
 * case. The dialog procedure passes clicks on Find Next, Replace and Replace All to the handler
 * given to create, and the owner then reads the texts and options. The FindDialog pointer travels
 * as the creation parameter and is kept in the dialog's user slot.
 */
#include "FindDialog.h"

#include "WideText.h"
#include "resource.h"

#include "core/Finder.h"

#include <algorithm>
#include <vector>

namespace vorn::ide {

// owner_ and onButton_ are set before the dialog exists, because its procedure already runs during
// CreateDialogParamW.
bool FindDialog::create(HWND owner, std::function<void(int)> onButton) {
    owner_ = owner;
    onButton_ = std::move(onButton);
    window_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_FIND), owner, dialogProcedure,
                                 reinterpret_cast<LPARAM>(this));
    if (window_ == nullptr)
        return false;
    CheckDlgButton(window_, IDC_MATCH_CASE, BST_CHECKED);
    return true;
}

INT_PTR CALLBACK FindDialog::dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        return TRUE;
    }
    auto* dialog = reinterpret_cast<FindDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    // Messages that arrive before WM_INITDIALOG find no pointer and get default handling. Only
    // button clicks are handled here.
    if (dialog == nullptr || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    int command = LOWORD(wParam);
    // Cancel hides the dialog rather than destroying it, so the dialog and its texts are still
    // there for the next show.
    if (command == IDCANCEL)
        ShowWindow(window, SW_HIDE);
    else if (command == IDOK || command == IDC_REPLACE || command == IDC_REPLACE_ALL)
        dialog->onButton_(command);
    else
        return FALSE;
    return TRUE;
}

std::string FindDialog::itemText(int item) const {
    HWND control = GetDlgItem(window_, item);
    int length = GetWindowTextLengthW(control);
    if (length <= 0)
        return {};
    // One extra place holds the terminating NUL, and the count actually copied bounds the text.
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
    int copied = GetWindowTextW(control, text.data(), length + 1);
    return narrow(std::wstring_view(text.data(), static_cast<size_t>(std::max(copied, 0))));
}

std::string FindDialog::findText() const {
    return itemText(IDC_FIND_WHAT);
}

std::string FindDialog::replacementText() const {
    return itemText(IDC_REPLACE_WITH);
}

int FindDialog::flags() const {
    return searchFlags(IsDlgButtonChecked(window_, IDC_MATCH_CASE) == BST_CHECKED,
                       IsDlgButtonChecked(window_, IDC_WHOLE_WORD) == BST_CHECKED);
}

void FindDialog::setFindText(const std::string& utf8) {
    SetDlgItemTextW(window_, IDC_FIND_WHAT, widen(utf8).c_str());
    // Selecting the whole text lets the next keystroke replace it.
    SendDlgItemMessageW(window_, IDC_FIND_WHAT, EM_SETSEL, 0, -1);
}

void FindDialog::show() {
    RECT owner{};
    RECT dialog{};
    GetWindowRect(owner_, &owner);
    GetWindowRect(window_, &dialog);
    int width = dialog.right - dialog.left;
    int height = dialog.bottom - dialog.top;
    // For an owner from 100 to 900 and a dialog 400 wide, left = 100 + (800 - 400) / 2 = 300.
    SetWindowPos(window_, nullptr, owner.left + (owner.right - owner.left - width) / 2,
                 owner.top + (owner.bottom - owner.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    HWND findWhat = GetDlgItem(window_, IDC_FIND_WHAT);
    SetFocus(findWhat);
    SendMessageW(findWhat, EM_SETSEL, 0, -1);
}

} // namespace vorn::ide
