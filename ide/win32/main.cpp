// VornIDE.exe: the editor for Vorn scripts (.vn) and server pages (.vsp) on
// Windows. The command line may name the file to open.
#include "Desktop.h"
#include "MainWindow.h"
#include "WideText.h"

#include "core/CommandLine.h"

#include <windows.h>

#include <commctrl.h>

#include <Scintilla.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // The control is linked in; registering its window class stands for
    // loading its library.
    Scintilla_RegisterClasses(instance);

    vorn::ide::WindowSetup setup;
    std::string documents = vorn::ide::documentsFolder();
    setup.settingsFolder = documents.empty() ? std::string() : documents + "\\Vorn";
    setup.programFolder = vorn::ide::programFolder();
    setup.fileArgument = vorn::ide::fileArgument(vorn::ide::narrow(GetCommandLineW()));

    vorn::ide::MainWindow window(setup);
    if (!window.create())
        return 1;
    ShowWindow(window.window(), show);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (window.preTranslate(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    Scintilla_ReleaseResources();
    return static_cast<int>(message.wParam);
}
