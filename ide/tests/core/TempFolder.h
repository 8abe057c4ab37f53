// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include "core/FilePath.h"

#include <filesystem>
#include <random>
#include <string>

namespace vorn::ide::test {

class TempFolder {
  public:
    TempFolder() {
        std::random_device random;
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        // A name no one else holds: creating an existing folder fails.
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            std::filesystem::path candidate = base / ("vorn-ide-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate, error))
                path_ = candidate.string();
        }
    }
    ~TempFolder() {
        std::error_code error;
        if (!path_.empty())
            std::filesystem::remove_all(toFilePath(path_), error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + kPathSeparator + name; }

  private:
    std::string path_;
};

} // namespace vorn::ide::test
