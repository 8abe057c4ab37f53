// The modal "Settings" dialog: the theme (Classic or Dark) and the font size
// (7 to 20). OK writes both to the settings file when its folder exists.
#pragma once

#include "core/SettingsStore.h"

#include <windows.h>

namespace vorn::ide {

// True when the dialog was closed with OK.
bool runSettingsDialog(HWND owner, const SettingsStore& store);

} // namespace vorn::ide
