// Whole files read and written as bytes.
#pragma once

#include <optional>
#include <string>

namespace vorn::ide {

// The file's bytes; nothing when it cannot be opened or read.
std::optional<std::string> readFileBytes(const std::string& path);
// Creates or truncates the file and writes the bytes; false on any failure.
bool writeFileBytes(const std::string& path, const std::string& bytes);

} // namespace vorn::ide
