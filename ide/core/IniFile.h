// Settings files in the INI layout of Windows profile files: "[Section]" lines
// and "key=value" lines, so that one file serves the editor on every platform.
// Section and key names compare without regard to ASCII case, values are
// trimmed of surrounding blanks, lines starting with ";" are comments. Writing
// one key keeps every other line of the file, and its line ends, as they were.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::ide {

class IniDocument {
  public:
    IniDocument() = default;
    explicit IniDocument(std::string_view text);

    // The value of key in section; nothing when either is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Sets key in section, adding the key at the end of its section and the
    // section at the end of the document when they are missing.
    void setValue(std::string_view section, std::string_view key, std::string_view value);
    std::string text() const;

  private:
    // Index of the section header line, or lines_.size() when missing.
    size_t findSection(std::string_view section) const;

    std::vector<std::string> lines_; // without their line ends
    std::string lineEnd_ = "\r\n";
    bool endsWithLineEnd_ = true;
};

// The file functions read the file anew on every call, as profile functions do.
std::string readIniValue(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view fallback);
// False when the file cannot be written.
bool writeIniValue(const std::string& path, std::string_view section, std::string_view key,
                   std::string_view value);

} // namespace vorn::ide
