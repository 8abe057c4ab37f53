// Files as the library's streams see them: buffered standard-library streams
// opened with the script's own mode text, and whole-file operations by path.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vorn {

// Opens `path` with `mode` unchanged ("r", "wb", "a+" ...); null on failure.
std::FILE* openFileStream(const std::string& path, const std::string& mode);
// Opens `path` with `mode` only when it is an existing regular file whose real
// path (symbolic links followed) lies inside the folder `folder`; null otherwise.
std::FILE* openFileStreamInside(const std::string& path, const std::string& mode, const std::string& folder);
void closeFileStream(std::FILE* stream);

// 0 on success, -1 on failure.
int removeFile(const std::string& path);
int renameFile(const std::string& from, const std::string& to);

// Moves to the end and answers that position, or -1 when it does not fit in
// a 32-bit signed number (or the stream cannot seek).
int32_t seekToEnd(std::FILE* stream);
// Moves to `offset` bytes from the start.
void seekFromStart(std::FILE* stream, int64_t offset);

// How many bytes a read from the current position can give at most: the
// rest of a regular file; SIZE_MAX when that cannot be known (a pipe, or a
// file that reports no size, such as those under /proc).
size_t bytesLeftToRead(std::FILE* stream);
// Reads up to `count` bytes from the current position into `buffer`; the
// number of bytes read.
size_t readInto(std::FILE* stream, char* buffer, size_t count);
// Reads up to `count` bytes from the current position into `bytes`
// (replacing its contents). Never reserves more than the file can still give.
void readBytes(std::FILE* stream, size_t count, std::string& bytes);
void writeBytes(std::FILE* stream, std::string_view bytes);

} // namespace vorn
