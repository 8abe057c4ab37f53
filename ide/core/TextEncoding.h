// How the editor reads and writes file bytes without ever changing them behind
// the user's back: a file that is valid UTF-8 is edited and saved as UTF-8; any
// other file is taken as code page 936 when decoding and encoding again gives
// the same bytes; a file that neither round-trips, or that holds a NUL byte,
// is shown read-only. Line ends are never touched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorn::ide {

enum class FileEncoding { Utf8, Cp936 };

struct DecodedText {
    std::string utf8;      // the editor's text
    FileEncoding encoding; // what Save writes back
    bool readOnly;         // neither encoding holds the bytes unchanged
};

bool isValidUtf8(std::string_view bytes);

DecodedText decodeFileBytes(std::string_view bytes);

// The bytes to write for the editor's text; nothing when the encoding cannot
// hold every character of it.
std::optional<std::string> encodeForFile(std::string_view utf8, FileEncoding encoding);

// Converts between two character sets named as iconv names them (on Windows
// "UTF-8" and "CP" with a code page number only); nothing when any byte cannot be converted.
std::optional<std::string> convertText(std::string_view text, const char* from, const char* to);

} // namespace vorn::ide
