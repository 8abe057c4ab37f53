/*
 * Reads and writes whole files in binary mode through toFilePath, so paths are converted the same
 * way on every platform. Failures come back as an empty optional or false rather than as
 * exceptions.
 */
#include "FileBytes.h"

#include "FilePath.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vorn::ide {

std::optional<std::string> readFileBytes(const std::string& path) {
    std::error_code error;
    // The error_code overload keeps a failed check from throwing; a failed check counts as not a
    // folder.
    if (std::filesystem::is_directory(toFilePath(path), error))
        return std::nullopt;
    std::ifstream file(toFilePath(path), std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Reaching the end of the file is expected; only bad(), a real read error, rejects the bytes.
    if (file.bad())
        return std::nullopt;
    return bytes;
}

bool writeFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(toFilePath(path), std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check makes a failed flush of buffered bytes show in fail().
    file.close();
    return !file.fail();
}

} // namespace vorn::ide
