// Files: fopen, fclose, fremove, frename, fsize, fseek, fread, fwrite. A stream
// is a HANDLE of kind Stream, recorded as open from fopen to fclose, so that a
// closed stream or a handle of another kind is a wrong argument (NULL).
#include "library/LibraryArguments.h"
#include "library/LibraryModules.h"
#include "platform/FileStreams.h"
#include "values/LiveHandles.h"

#include <algorithm>
#include <cstring>

namespace vorn {
namespace {

std::FILE* openStream(const Value& value) {
    return static_cast<std::FILE*>(liveHandles::open(value, HandleKind::Stream));
}

// fopen(path, mode [, folder]): with a folder, only an existing regular file
// that really lies inside it opens (a symbolic link that leads out, or a path
// that climbs out with "..", yields NULL).
void fileOpen(Interpreter&, std::span<Value> args, Value& result) {
    if (!args[0].is(ValueType::String) || !args[1].is(ValueType::String)) return;
    if (args.size() > 2 && !args[2].is(ValueType::String)) return;
    std::FILE* stream = args.size() > 2
                            ? openFileStreamInside(textString(args[0]), textString(args[1]), textString(args[2]))
                            : openFileStream(textString(args[0]), textString(args[1]));
    if (!stream) return;
    liveHandles::add(stream, HandleKind::Stream);
    result = Value::handle(stream, HandleKind::Stream);
}

void fileClose(Interpreter&, std::span<Value> args, Value&) {
    // Forgotten first, so that of two threads closing at once only one closes.
    void* stream = args[0].handleKind() == HandleKind::Stream ? args[0].handle() : nullptr;
    if (stream && liveHandles::remove(stream, HandleKind::Stream))
        closeFileStream(static_cast<std::FILE*>(stream));
}

void fileRemove(Interpreter&, std::span<Value> args, Value& result) {
    if (textOf(args[0]).empty()) return;
    result.setInt(removeFile(textString(args[0])));
}

void fileRename(Interpreter&, std::span<Value> args, Value& result) {
    if (textOf(args[0]).empty() || textOf(args[1]).empty()) return;
    result.setInt(renameFile(textString(args[0]), textString(args[1])));
}

void fileSize(Interpreter&, std::span<Value> args, Value& result) {
    if (std::FILE* stream = openStream(args[0])) result.setInt(seekToEnd(stream));
}

void fileSeek(Interpreter&, std::span<Value> args, Value&) {
    std::FILE* stream = openStream(args[0]);
    if (stream && args[1].is(ValueType::Int)) seekFromStart(stream, args[1].intValue());
}

// A regular file is read straight into the new string, sized to what the
// file can still give; a stream of unknown length (a pipe) through a buffer
// that grows as bytes arrive.
void fileRead(Interpreter&, std::span<Value> args, Value& result) {
    std::FILE* stream = openStream(args[0]);
    if (!stream || !args[1].is(ValueType::Int) || args[1].intValue() <= 0) return;
    auto count = static_cast<size_t>(args[1].intValue());
    size_t left = bytesLeftToRead(stream);
    if (left != SIZE_MAX) {
        size_t expected = std::min(count, left);
        if (expected == 0) {
            result.setString({});
            return;
        }
        size_t got = readInto(stream, result.setStringToFill(expected), expected);
        if (got < expected) result.shortenFilledString(got);
        return;
    }
    thread_local std::string bytes;
    readBytes(stream, count, bytes);
    result.setString(bytes);
    if (bytes.capacity() > (size_t(1) << 24)) std::string().swap(bytes); // keep no huge buffer
}

// Numbers are written least significant byte first, whatever the machine.
template <typename Unsigned> std::string_view littleEndian(Unsigned bits, char (&buffer)[sizeof(Unsigned)]) {
    for (size_t i = 0; i < sizeof(Unsigned); ++i)
        buffer[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return std::string_view(buffer, sizeof(Unsigned));
}

void fileWrite(Interpreter&, std::span<Value> args, Value& result) {
    std::FILE* stream = openStream(args[0]);
    if (!stream) return;
    const Value& data = args[1];
    if (data.is(ValueType::String)) {
        writeBytes(stream, data.str());
    } else if (data.is(ValueType::Int)) {
        char buffer[4];
        writeBytes(stream, littleEndian(static_cast<uint32_t>(data.intValue()), buffer));
    } else if (data.is(ValueType::Float)) {
        double number = data.floatValue();
        uint64_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        char buffer[8];
        writeBytes(stream, littleEndian(bits, buffer));
    }
    result.setInt(1);
}

constexpr LibraryFunction kFileFunctions[] = {
    {"fopen", 2, 3, fileOpen},     {"fclose", 1, 1, fileClose}, {"fremove", 1, 1, fileRemove},
    {"frename", 2, 2, fileRename}, {"fsize", 1, 1, fileSize},   {"fseek", 2, 2, fileSeek},
    {"fread", 2, 2, fileRead},     {"fwrite", 2, 2, fileWrite},
};

} // namespace

std::span<const LibraryFunction> fileFunctions() {
    return kFileFunctions;
}

} // namespace vorn
