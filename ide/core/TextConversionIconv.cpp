// Character set conversion through iconv, on every system but Windows.
#include "TextEncoding.h"

#include <cerrno>
#include <iconv.h>

namespace vorn::ide {

std::optional<std::string> convertText(std::string_view text, const char* from, const char* to) {
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string result;
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buffer[4096];
    bool ok = true;
    // Output goes through a 4096-byte buffer. E2BIG only means the buffer is full, so the bytes
    // made so far are appended and the loop goes on. Any other error, such as an invalid or
    // incomplete input sequence, makes the whole conversion give nothing.
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        size_t status = iconv(converter, &in, &inLeft, &out, &outLeft);
        result.append(buffer, static_cast<size_t>(out - buffer));
        if (status == static_cast<size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    if (ok) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        // A call with null input writes any closing shift sequence that a stateful target encoding
        // needs.
        ok = iconv(converter, nullptr, nullptr, &out, &outLeft) != static_cast<size_t>(-1);
        result.append(buffer, static_cast<size_t>(out - buffer));
    }
    iconv_close(converter);
    if (!ok)
        return std::nullopt;
    return result;
}

} // namespace vorn::ide
