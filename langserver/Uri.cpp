/*
 * Converts between file URIs and paths. pathFromUri keeps a non-file URI as it is; for a file URI
 * it decodes each well-formed percent escape and drops any host before the first slash.
 * uriFromPath makes the path absolute and normal, then percent-encodes every byte outside a small
 * unreserved set.
 */
#include "Uri.h"

#include <filesystem>
#include <system_error>

namespace vorn::lsp {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool keptAsIs(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

} // namespace

std::string pathFromUri(const std::string& uri) {
    static const std::string kScheme = "file://";
    if (uri.compare(0, kScheme.size(), kScheme) != 0) return uri;
    std::string path;
    for (size_t i = kScheme.size(); i < uri.size(); ++i) {
        // A '%' needs two hex digits after it, so "%4" at the end or "%zz" is copied literally.
        if (uri[i] == '%' && i + 2 < uri.size() && hexValue(uri[i + 1]) >= 0 && hexValue(uri[i + 2]) >= 0) {
            path += char(hexValue(uri[i + 1]) * 16 + hexValue(uri[i + 2]));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    // "file://host/path": the path starts at its first slash.
    size_t slash = path.find('/');
    return slash == std::string::npos ? path : path.substr(slash);
}

std::string uriFromPath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // If absolute fails, the path is encoded as given.
    std::string full = error ? path : absolute.lexically_normal().string();
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : full) {
        if (keptAsIs(c)) {
            uri += char(c);
        } else {
            uri += '%';
            // Each byte becomes two uppercase hex digits, so a space (0x20) gives %20.
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

} // namespace vorn::lsp
