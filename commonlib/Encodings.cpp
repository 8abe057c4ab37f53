// The conversions behind utf8_to_ansi and ansi_to_utf8, between UTF-8 and the character set of
// the user's locale (LC_ALL / LC_CTYPE / LANG), read without changing the process's own locale.
// Characters the target cannot hold, and bytes that are not valid in the source, become "?".
#include "SystemText.h"

#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace vorn::commonlib {
namespace {

std::string localeCharacterSet() {
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (!user) return "ANSI_X3.4-1968";
    std::string name = nl_langinfo_l(CODESET, user);
    freelocale(user);
    return name;
}

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a byte that
// cannot start one).
size_t utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    if (lead >= 0xe0) return lead <= 0xef ? 3 : 1;
    if (lead >= 0xc2) return 2;
    return 1;
}

std::string convert(std::string_view text, const std::string& from, const std::string& to) {
    iconv_t converter = iconv_open(to.c_str(), from.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(text);
    bool fromUtf8 = from == "UTF-8";
    std::string out;
    std::string buffer(text.size() * 4 + 16, '\0');
    char* input = const_cast<char*>(text.data());
    size_t inputLeft = text.size();
    while (inputLeft > 0) {
        char* output = buffer.data();
        size_t outputLeft = buffer.size();
        size_t done = iconv(converter, &input, &inputLeft, &output, &outputLeft);
        int error = errno;
        out.append(buffer.data(), buffer.size() - outputLeft);
        if (done != static_cast<size_t>(-1)) break;
        if (error == E2BIG) continue;
        // An invalid or unconvertible character, or one cut off at the end.
        out += '?';
        size_t skip = fromUtf8 ? utf8SequenceLength(static_cast<unsigned char>(*input)) : 1;
        if (error == EINVAL || skip > inputLeft) skip = inputLeft;
        input += skip;
        inputLeft -= skip;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    // Ends any shift state of the target encoding.
    char* output = buffer.data();
    size_t outputLeft = buffer.size();
    iconv(converter, nullptr, nullptr, &output, &outputLeft);
    out.append(buffer.data(), buffer.size() - outputLeft);
    iconv_close(converter);
    return out;
}

} // namespace

std::string utf8ToSystemText(std::string_view text) {
    return convert(text, "UTF-8", localeCharacterSet());
}

std::string systemTextToUtf8(std::string_view text) {
    return convert(text, localeCharacterSet(), "UTF-8");
}

} // namespace vorn::commonlib
