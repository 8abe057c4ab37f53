// dir_files, utf8_to_ansi and ansi_to_utf8: the exports over the system's
// folder listing and character-set conversion (SystemText.h). The
// conversions always answer with one string, the empty one for a missing or
// empty argument.
#include "BlockIO.h"
#include "SystemText.h"
#include "vorn_commonlib.h"

using namespace vorn::commonlib;

extern "C" ParamBlock* dir_files(ParamBlock* arguments) {
    return guarded([&]() -> ParamBlock* {
        std::optional<std::string_view> path = singleTextInput(arguments);
        if (!path) return nullptr;
        return stringsResult(listFolder(std::string(*path)));
    });
}

extern "C" ParamBlock* utf8_to_ansi(ParamBlock* arguments) {
    return guarded([&] {
        std::optional<std::string_view> text = textSlot(arguments, 0);
        return stringResult(text && !text->empty() ? utf8ToSystemText(*text) : std::string());
    });
}

extern "C" ParamBlock* ansi_to_utf8(ParamBlock* arguments) {
    return guarded([&] {
        std::optional<std::string_view> text = textSlot(arguments, 0);
        return stringResult(text && !text->empty() ? systemTextToUtf8(*text) : std::string());
    });
}
