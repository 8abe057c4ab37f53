// What the editor asks of the Windows shell and the user: known folders, the
// common file dialogs, message boxes and the shell's open verb. Paths are
// UTF-8, without a final backslash.
#pragma once

#include "core/UnsavedChanges.h"

#include <windows.h>

#include <string>

namespace vorn::ide {

std::string documentsFolder();
std::string temporaryFolder();
// The running program's file and its folder.
std::string programPath();
std::string programFolder();
bool isFile(const std::string& path);
bool isFolder(const std::string& path);

// The chosen path, or an empty text when the dialog was cancelled.
// startFolder empty: wherever the system places the dialog.
std::string openFileDialog(HWND owner, const std::string& startFolder);
std::string saveFileDialog(HWND owner);

// "The file was modified, Do you want to save it?": Yes saves, No discards,
// Cancel (and Escape) keeps the document open.
SaveChoice askToSave(HWND owner);
void warn(HWND owner, const std::string& text);

// Opens a file, program or address with the shell's open verb.
bool shellOpen(const std::string& target, const std::string& folder);

} // namespace vorn::ide
