// The editor's settings file "setting.ini" in the folder "Vorn" under the
// user's Documents folder: font size and colour theme ("Theme"), whether the
// Open dialog was ever confirmed ("Init"), the recent files ("Recentfiles")
// and the addresses of the Help menu ("Help").
#pragma once

#include <string>
#include <string_view>

namespace vorn::ide {

struct EditorSettings {
    int fontSize = 12;
    int theme = 0; // 0 Classic, anything else Dark
};

class SettingsStore {
  public:
    // folder is the settings folder itself (Documents + "/Vorn", "\\Vorn" on
    // Windows).
    explicit SettingsStore(std::string folder);

    const std::string& folder() const { return folder_; }
    const std::string& filePath() const { return filePath_; }

    // Creates the folder when it is missing; true when it existed already.
    bool ensureFolder() const;
    bool folderExists() const;

    // Font size and theme. A folder that had to be created gives the defaults
    // without reading; texts that are not numbers give 0.
    EditorSettings readEditorSettings() const;
    // Writes both values when the folder exists; false when nothing was written.
    bool writeEditorSettings(std::string_view fontSizeText, bool dark) const;

    std::string value(std::string_view section, std::string_view key, std::string_view fallback) const;
    bool setValue(std::string_view section, std::string_view key, std::string_view value) const;

  private:
    std::string folder_;
    std::string filePath_;
};

// The leading decimal number of text as the C library's atoi reads it (blanks,
// a sign, digits), 0 when there is none, clamped to the range of int.
int decimalPrefix(std::string_view text);

} // namespace vorn::ide
