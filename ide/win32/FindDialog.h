// The modeless "Find" dialog: the texts to find and to put in their place, the
// buttons Find Next, Replace and Replace All and the two options. Closing it
// (Escape, its close box) only hides it; its buttons go to the handler.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace vorn::ide {

class FindDialog {
  public:
    // Made once, hidden, owned by the main window; "Match case" ticked.
    bool create(HWND owner, std::function<void(int command)> onButton);
    HWND window() const { return window_; }

    std::string findText() const;
    std::string replacementText() const;
    int flags() const;
    void setFindText(const std::string& utf8);

    // Centred over the owner, shown, the find text selected.
    void show();

  private:
    static INT_PTR CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    std::string itemText(int item) const;

    HWND window_ = nullptr;
    HWND owner_ = nullptr;
    std::function<void(int)> onButton_;
};

} // namespace vorn::ide
