// Stands in for Vorn.exe in the window test: writes the arguments it was
// given, one a line in UTF-8, and the folder it runs in to
// "stand-in-arguments.txt" beside itself, so that the test sees what "run.bat"
// passed on.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t* wide) {
    int count = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(count > 0 ? count : 1), '\0');
    if (count > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), count, nullptr, nullptr);
    text.pop_back();
    return text;
}

} // namespace

int main() {
    wchar_t path[MAX_PATH] = {};
    wchar_t folder[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    GetCurrentDirectoryW(MAX_PATH, folder);
    std::wstring record = path;
    record = record.substr(0, record.find_last_of(L'\\') + 1) + L"stand-in-arguments.txt";
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    FILE* file = _wfopen(record.c_str(), L"wb");
    if (file == nullptr || arguments == nullptr)
        return 1;
    for (int i = 1; i < count; ++i)
        std::fprintf(file, "argument: %s\n", utf8(arguments[i]).c_str());
    std::fprintf(file, "folder: %s\n", utf8(folder).c_str());
    std::fclose(file);
    LocalFree(arguments);
    return 0;
}
