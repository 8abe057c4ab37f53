/*
 * Parses settings text into lines without their line ends and answers lookups by scanning those
 * lines. A section runs from its header to the next header line. value and setValue both go
 * through findSection and the line parsers sectionName and keyLine. text joins the lines with the
 * line end found on reading, and adds a final one only when the input had one. The file functions
 * build a fresh IniDocument from the file on each call, so nothing is cached between them.
 */
#include "IniFile.h"

#include "FileBytes.h"

#include <algorithm>
#include <utility>

namespace vorn::ide {

namespace {

constexpr std::string_view kBlanks = " \t";

// Only spaces and tabs are trimmed; an all-blank line becomes empty.
std::string_view trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Names of different lengths never match, and only A to Z are folded.
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// The name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> sectionName(std::string_view line) {
    std::string_view text = trimmed(line);
    // For example, `  [ Main ] x` gives "Main", and "[]" gives an empty name. A line that starts
    // with "[" but has no "]" is not a header.
    if (text.size() < 2 || text.front() != '[')
        return std::nullopt;
    size_t close = text.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trimmed(text.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> keyLine(std::string_view line) {
    std::string_view text = trimmed(line);
    // Lines without "=" and comment lines give no entry, so callers skip them.
    if (text.empty() || text.front() == ';')
        return std::nullopt;
    size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    std::string_view value = trimmed(text.substr(equals + 1));
    // A value written in matching double quotes is read without them.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return KeyLine{trimmed(text.substr(0, equals)), value};
}

} // namespace

IniDocument::IniDocument(std::string_view text) {
    // "\n" is chosen only when the text has bare line ends and no "\r\n"; text with no line end at
    // all keeps the default "\r\n".
    if (text.find("\r\n") == std::string_view::npos && text.find('\n') != std::string_view::npos)
        lineEnd_ = "\n";
    // Empty text counts as ending with a line end, so a document built from it writes a final line
    // end.
    endsWithLineEnd_ = text.empty() || text.back() == '\n';
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // A trailing line end does not produce an empty last line: for "a\nb\n", the loop stops at
        // the end with lines "a" and "b".
        lines_.emplace_back(line);
        start = end + 1;
    }
}

size_t IniDocument::findSection(std::string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        auto name = sectionName(lines_[i]);
        // Only the first header with a matching name counts; later duplicates are never read or
        // written.
        if (name && sameName(*name, section))
            return i;
    }
    return lines_.size();
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const {
    // A missing section returns lines_.size(), so the loop starts past the end and finds nothing.
    for (size_t i = findSection(section) + 1; i < lines_.size(); ++i) {
        if (sectionName(lines_[i]))
            break;
        auto entry = keyLine(lines_[i]);
        if (entry && sameName(entry->key, key))
            return std::string(entry->value);
    }
    return std::nullopt;
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    std::string line = std::string(key) + "=" + std::string(value);
    size_t header = findSection(section);
    if (header == lines_.size()) {
        std::string sectionLine(1, '[');
        sectionLine.append(section).push_back(']');
        lines_.push_back(std::move(sectionLine));
        lines_.push_back(line);
        return;
    }
    size_t insertAt = header + 1;
    // insertAt follows the last key line of the section, so comments and blank lines after it stay
    // after it. In a section with no keys, the new key goes right after the header.
    for (size_t i = header + 1; i < lines_.size(); ++i) {
        if (sectionName(lines_[i]))
            break;
        auto entry = keyLine(lines_[i]);
        if (!entry)
            continue;
        if (sameName(entry->key, key)) {
            // The whole line is rewritten, so any spacing or quotes the old value had are lost.
            lines_[i] = line;
            return;
        }
        insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
}

std::string IniDocument::text() const {
    std::string result;
    for (size_t i = 0; i < lines_.size(); ++i) {
        result += lines_[i];
        if (i + 1 < lines_.size() || endsWithLineEnd_)
            result += lineEnd_;
    }
    return result;
}

std::string readIniValue(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view fallback) {
    auto bytes = readFileBytes(path);
    if (!bytes)
        return std::string(fallback);
    // An unreadable file and a missing key both give the fallback.
    return IniDocument(*bytes).value(section, key).value_or(std::string(fallback));
}

bool writeIniValue(const std::string& path, std::string_view section, std::string_view key,
                   std::string_view value) {
    // A missing file is treated as empty, so a new file gets "\r\n" line ends.
    IniDocument document(readFileBytes(path).value_or(std::string()));
    document.setValue(section, key, value);
    return writeFileBytes(path, document.text());
}

} // namespace vorn::ide
