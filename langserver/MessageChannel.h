// JSON-RPC messages over a pair of byte streams, framed as the language
// server protocol wants: a "Content-Length" header, an empty line, the body.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace vorn::lsp {

class MessageChannel {
  public:
    MessageChannel(std::FILE* in, std::FILE* out) : in_(in), out_(out) {}

    // The body of the next message; nothing at the end of the input. A header
    // block without a usable length is skipped, as is a body larger than
    // kMaxBody (its bytes are read and dropped).
    std::optional<std::string> read();
    void write(const std::string& body);

    static constexpr size_t kMaxBody = size_t(256) << 20;

  private:
    bool readHeaderLine(std::string& line);

    std::FILE* in_;
    std::FILE* out_;
};

} // namespace vorn::lsp
