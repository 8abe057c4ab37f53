#include "eval/ValueText.h"

#include "values/NumberText.h"
#include "values/Storage.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vorn {
namespace {

// Pieces longer than this are cut (only a formatted number could be).
constexpr size_t kMaxPieceLength = 1023;
// Text is handed to the stream in chunks of about this size.
constexpr size_t kChunkLength = 1 << 16;

// --- single pieces ----------------------------------------------------------------

std::string_view upToNul(std::string_view text) {
    if (text.empty()) return text;
    const void* nul = std::memchr(text.data(), '\0', text.size());
    return nul ? text.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - text.data())) : text;
}

void appendInt(std::string& text, int32_t number) {
    appendIntText(text, number);
    text += ' ';
}

// "%f ": fixed notation with six decimals, at most 1023 bytes (a double never
// needs more than about 320).
void appendFloat(std::string& text, double number) {
    char buffer[kMaxPieceLength + 1];
    auto [end, error] = std::to_chars(buffer, buffer + kMaxPieceLength, number, std::chars_format::fixed, 6);
    if (error != std::errc()) end = buffer;
    if (end < buffer + kMaxPieceLength) *end++ = ' ';
    text.append(buffer, end);
}

void appendAddress(std::string& text, const char* prefix, const void* address, const char* suffix) {
    text += prefix;
    appendPointerText(text, address);
    text += suffix;
}

void appendQuoted(std::string& text, std::string_view string) {
    text += '"';
    text.append(upToNul(string));
    text += "\" ";
}

// The pieces shared by the top level, array elements and dictionary keys;
// false for containers, which each caller treats its own way.
bool appendSimplePiece(std::string& text, const Value& value) {
    switch (value.type()) {
    case ValueType::Undefined: text += "<undefined> "; return true;
    case ValueType::Null: text += "<null> "; return true;
    case ValueType::Int: appendInt(text, value.intValue()); return true;
    case ValueType::Float: appendFloat(text, value.floatValue()); return true;
    case ValueType::Handle: appendAddress(text, "", value.handle(), " "); return true;
    case ValueType::Class: appendAddress(text, "<class ", value.objectStorage(), "> "); return true;
    case ValueType::String:
    case ValueType::Array:
    case ValueType::Dict: return false;
    }
    text += "<undefined> "; // no other kind exists
    return true;
}

// --- containers ---------------------------------------------------------------------

// Writes containers without native recursion: each open container is a frame
// on an explicit stack, so nesting of any depth is safe.
//
// A container that contains itself (directly or through others) would be
// written forever. When a container is met again while it is still open, its
// reference form ("<array ADDRESS> " or "<dict ADDRESS> ") is written in its
// place, as for a container used as a key. Only storage with more than one
// holder can be met again inside itself (the path to it holds it once, the
// element that leads back once more), so storage held once is never tracked.
class ContainerWriter {
  public:
    ContainerWriter(OutputStream& out, std::string& text) : out_(out), text_(text) {}

    void write(const Value& container) {
        open(container);
        while (!frames_.empty()) {
            Frame& frame = frames_.back();
            if (frame.array) {
                if (frame.index >= frame.array->items.size()) {
                    close("] ");
                    continue;
                }
                if (frame.index > 0) text_ += ", ";
                const Value& element = frame.array->items[frame.index++];
                writeElement(element); // may open a frame: `frame` is not used after this
            } else {
                if (frame.next == frame.dict->entries.end()) {
                    close("} ");
                    continue;
                }
                if (frame.next != frame.dict->entries.begin()) text_ += ", ";
                const auto& [key, mapped] = *frame.next;
                ++frame.next;
                writeKey(key);
                text_ += ": ";
                writeElement(mapped);
            }
            if (text_.size() >= kChunkLength) {
                out_.write(text_);
                text_.clear();
            }
        }
    }

  private:
    struct Frame {
        const ArrayStorage* array = nullptr;
        size_t index = 0;
        const DictStorage* dict = nullptr;
        DictStorage::Map::const_iterator next;
    };

    void open(const Value& container) {
        Frame frame;
        if (container.is(ValueType::Array)) {
            text_ += '[';
            frame.array = container.array();
            if (!frame.array) {
                text_ += "] ";
                return;
            }
            track(frame.array);
        } else {
            text_ += '{';
            frame.dict = container.dict();
            if (!frame.dict) {
                text_ += "} ";
                return;
            }
            frame.next = frame.dict->entries.begin();
            track(frame.dict);
        }
        frames_.push_back(frame);
    }

    void close(const char* closing) {
        const Frame& frame = frames_.back();
        const RefCounted* storage = frame.array ? static_cast<const RefCounted*>(frame.array)
                                                : static_cast<const RefCounted*>(frame.dict);
        if (!isUniquelyOwned(storage)) open_.erase(storage);
        frames_.pop_back();
        text_ += closing;
    }

    void writeElement(const Value& element) {
        if (appendSimplePiece(text_, element)) return;
        if (element.is(ValueType::String)) return appendQuoted(text_, element.str());
        if (element.is(ValueType::Array)) {
            if (isOpen(element.array())) return appendAddress(text_, "<array ", element.array(), "> ");
        } else if (isOpen(element.dict())) {
            return appendAddress(text_, "<dict ", element.dict(), "> ");
        }
        open(element);
    }

    void track(const RefCounted* storage) {
        if (!isUniquelyOwned(storage)) open_.insert(storage);
    }

    bool isOpen(const RefCounted* storage) const {
        return storage && !isUniquelyOwned(storage) && open_.count(storage);
    }

    void writeKey(const Value& key) {
        if (appendSimplePiece(text_, key)) return;
        switch (key.type()) {
        case ValueType::String: return appendQuoted(text_, key.str());
        case ValueType::Array: return appendAddress(text_, "<array ", key.array(), "> ");
        default: return appendAddress(text_, "<dict ", key.dict(), "> ");
        }
    }

    OutputStream& out_;
    std::string& text_;
    std::vector<Frame> frames_;
    std::unordered_set<const void*> open_; // storage of the frames, for cycles
};

} // namespace

void writePrintPiece(OutputStream& out, const Value& value) {
    if (value.is(ValueType::Array) || value.is(ValueType::Dict)) return renderContainer(out, value);
    if (value.is(ValueType::String)) {
        // Strings are written whole, never cut; a short one goes out in one
        // write together with its space.
        std::string_view string = upToNul(value.str());
        constexpr size_t kShortString = 256;
        if (string.size() < kShortString) {
            char piece[kShortString + 1];
            if (!string.empty()) std::memcpy(piece, string.data(), string.size());
            piece[string.size()] = ' ';
            out.write(piece, string.size() + 1);
        } else {
            out.write(string);
            out.write(" ");
        }
        return;
    }
    std::string text;
    appendSimplePiece(text, value);
    out.write(text);
}

void renderContainer(OutputStream& out, const Value& value) {
    if (!value.is(ValueType::Array) && !value.is(ValueType::Dict)) return;
    // A holder of our own, so that the outermost container counts the path
    // to it even when `value` is one of its own elements.
    Value root = value;
    std::string text;
    ContainerWriter(out, text).write(root);
    out.write(text);
}

} // namespace vorn
