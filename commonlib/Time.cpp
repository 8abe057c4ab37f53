// convert_time: seconds since 1970 as local calendar time: the 24-character
// text of ctime (without its line feed), then year, month (1-12), day, hour,
// minute and second. Times before 1970 or after the year 3000 give no result.
#include "BlockIO.h"
#include "vorn_commonlib.h"

#include <ctime>

using namespace vorn::commonlib;

namespace {
constexpr long long kLastSecond = 32535215999LL; // 3000-12-31 23:59:59 UTC
} // namespace

extern "C" ParamBlock* convert_time(ParamBlock* arguments) {
    return guarded([&]() -> ParamBlock* {
        if (!arguments || arguments->capacity != 1) return nullptr;
        std::optional<long long> seconds = intSlot(arguments, 0);
        if (!seconds || *seconds < 0 || *seconds > kLastSecond) return nullptr;
        std::time_t time = static_cast<std::time_t>(*seconds);
        if (static_cast<long long>(time) != *seconds) return nullptr; // beyond a 32-bit time_t
        std::tm local{};
        if (!localtime_r(&time, &local)) return nullptr;
        char text[64];
        // ctime's layout: the day padded with a space (%e is not on every system).
        size_t length = std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
        if (length == 0) return nullptr;
        if (length > 8 && text[8] == '0') text[8] = ' ';
        ParamBlock* block = create_params(7);
        add_string(block, text, static_cast<long long>(length));
        for (long long field : {local.tm_year + 1900LL, local.tm_mon + 1LL, static_cast<long long>(local.tm_mday),
                                static_cast<long long>(local.tm_hour), static_cast<long long>(local.tm_min),
                                static_cast<long long>(local.tm_sec)})
            add_int(block, field);
        return block;
    });
}
