#include "platform/Clock.h"

#include "platform/ScriptTurn.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace vorn {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Taken while the program starts (static initialisation of this file, which
// the library always links).
const SteadyClock::time_point processStart = SteadyClock::now();

} // namespace

int64_t millisecondsSinceStart() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - processStart).count();
}

void sleepMilliseconds(int64_t milliseconds) {
    if (milliseconds <= 0) return;
    TurnPause pause;
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint32_t randomSeed() {
    static std::atomic<uint32_t> calls{0};
    auto now = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // Two interpreters started within one clock tick still get different seeds.
    return static_cast<uint32_t>(now ^ (now >> 32)) +
           0x9E3779B9u * calls.fetch_add(1, std::memory_order_relaxed);
}

LocalTime localTimeNow() {
    LocalTime now;
    std::time_t seconds = std::time(nullptr);
    now.seconds = static_cast<int64_t>(seconds);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return now;
    char text[64];
    // The layout of ctime: weekday, month, day padded to two with a space,
    // time, year (%e, which would pad the day so, is not on every system).
    size_t length = std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
    if (length > 8 && text[8] == '0') text[8] = ' ';
    now.text.assign(text, length);
    now.year = local.tm_year + 1900;
    now.month = local.tm_mon + 1;
    now.day = local.tm_mday;
    now.hour = local.tm_hour;
    now.minute = local.tm_min;
    now.second = local.tm_sec;
    return now;
}

} // namespace vorn
