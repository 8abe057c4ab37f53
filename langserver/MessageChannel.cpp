/*
 * Frames messages as the language server protocol's base protocol over two stdio streams. read
 * consumes header lines up to a blank line, takes the Content-Length value and then reads that
 * many body bytes. write sends a body with its Content-Length header and flushes it.
 */
#include "MessageChannel.h"

#include <cctype>
#include <charconv>
#include <strings.h>

namespace vorn::lsp {
namespace {

constexpr size_t kMaxHeaderLine = 4096;

// Header names are compared without regard to case.
bool startsWithIgnoringCase(const std::string& text, const char* prefix) {
    size_t length = std::char_traits<char>::length(prefix);
    return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

} // namespace

// One header line without its line end; false at the end of the input. Over
// long lines are cut (they hold nothing this server reads).
bool MessageChannel::readHeaderLine(std::string& line) {
    line.clear();
    for (;;) {
        int c = std::fgetc(in_);
        if (c == EOF) return false;
        if (c == '\n') break;
        // Characters past the cap are still consumed, but they are dropped.
        if (line.size() < kMaxHeaderLine) line += char(c);
    }
    // Strips the CR of a CRLF line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

std::optional<std::string> MessageChannel::read() {
    for (;;) {
        std::optional<size_t> length;
        std::string line;
        bool sawHeader = false;
        for (;;) {
            if (!readHeaderLine(line)) return std::nullopt;
            if (line.empty()) {
                if (sawHeader) break;
                // Blank lines before the first header of a message are skipped.
                continue; // blank lines between messages
            }
            sawHeader = true;
            if (startsWithIgnoringCase(line, "Content-Length:")) {
                // 15 is the length of "Content-Length:". A later valid value overrides an earlier
                // one, while a value with no digits is ignored.
                size_t at = 15;
                while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])))
                    ++at;
                size_t value = 0;
                auto [end, error] = std::from_chars(line.data() + at, line.data() + line.size(), value);
                if (error == std::errc() && end != line.data() + at) length = value;
            }
        }
        // A header block with no usable length yields no message, and reading goes on.
        if (!length) continue;
        std::string body;
        // A body longer than kMaxBody is consumed byte by byte and discarded, and then the next
        // message is read. End of input in mid-body returns nullopt.
        size_t keep = *length <= kMaxBody ? *length : 0;
        body.resize(keep);
        if (keep > 0 && std::fread(body.data(), 1, keep, in_) != keep) return std::nullopt;
        for (size_t skipped = keep; skipped < *length; ++skipped)
            if (std::fgetc(in_) == EOF) return std::nullopt;
        if (keep == *length) return body;
    }
}

void MessageChannel::write(const std::string& body) {
    std::string header = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    std::fwrite(header.data(), 1, header.size(), out_);
    std::fwrite(body.data(), 1, body.size(), out_);
    // Flushing makes each message reach the client at once.
    std::fflush(out_);
}

} // namespace vorn::lsp
