// File URIs and paths: "file:///a/b%20c.vn" <-> "/a/b c.vn".
#pragma once

#include <string>

namespace vorn::lsp {

// The path of a file URI; any other URI is kept as it is (it names no file
// and includes next to it are not found).
std::string pathFromUri(const std::string& uri);
// The file URI of a path; a relative path is taken from the current folder.
std::string uriFromPath(const std::string& path);

} // namespace vorn::lsp
