/*
 * Stores the editor's settings as sections and keys of one INI file, setting.ini, in a given
 * folder, and parses the numeric texts read from it. The constructor fixes the file path, and
 * leaves it empty when the folder is empty. value and setValue pass every read and write to
 * readIniValue and writeIniValue; with an empty path, reads return the fallback and writes return
 * false. readEditorSettings checks the folder through ensureFolder, which may create it, while
 * writeEditorSettings uses folderExists, which never does.
 */
#include "SettingsStore.h"

#include "FilePath.h"
#include "IniFile.h"

#include <climits>
#include <filesystem>

namespace vorn::ide {

SettingsStore::SettingsStore(std::string folder) : folder_(std::move(folder)) {
    filePath_ = folder_.empty() ? std::string() : folder_ + kPathSeparator + "setting.ini";
}

bool SettingsStore::folderExists() const {
    std::error_code error;
    // The error_code overload keeps is_directory from throwing; a failed check counts as no
    // folder.
    return !folder_.empty() && std::filesystem::is_directory(toFilePath(folder_), error);
}

bool SettingsStore::ensureFolder() const {
    if (folderExists())
        return true;
    std::error_code error;
    if (!folder_.empty())
        std::filesystem::create_directories(toFilePath(folder_), error);
    return false;
}

EditorSettings SettingsStore::readEditorSettings() const {
    EditorSettings settings;
    if (!ensureFolder())
        return settings;
    settings.fontSize = decimalPrefix(value("Theme", "fontsize", "12"));
    settings.theme = decimalPrefix(value("Theme", "style", "0"));
    return settings;
}

bool SettingsStore::writeEditorSettings(std::string_view fontSizeText, bool dark) const {
    if (!folderExists())
        return false;
    // Both writes always run: the first result is kept aside, and the second setValue comes before
    // && so it is called even when the first write failed.
    bool written = setValue("Theme", "fontsize", fontSizeText);
    return setValue("Theme", "style", dark ? "1" : "0") && written;
}

std::string SettingsStore::value(std::string_view section, std::string_view key,
                                 std::string_view fallback) const {
    if (filePath_.empty())
        return std::string(fallback);
    return readIniValue(filePath_, section, key, fallback);
}

bool SettingsStore::setValue(std::string_view section, std::string_view key, std::string_view value) const {
    return !filePath_.empty() && writeIniValue(filePath_, section, key, value);
}

// Example: "  -42x" skips the two blanks, takes the sign, stops at 'x' and gives -42; "abc" gives
// 0.
int decimalPrefix(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        number = number * 10 + (text[i] - '0');
        // Capping at INT_MAX + 1 keeps long digit runs from overflowing the long long. It also
        // lets "-2147483648" negate exactly to INT_MIN, while a positive capped value is cut to
        // INT_MAX below.
        if (number > static_cast<long long>(INT_MAX) + 1)
            number = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        number = -number;
    if (number > INT_MAX)
        return INT_MAX;
    return static_cast<int>(number);
}

} // namespace vorn::ide
