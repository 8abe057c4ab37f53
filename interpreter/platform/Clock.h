// Clocks and calendar time for the library.
#pragma once

#include <cstdint>
#include <string>

namespace vorn {

// Milliseconds since the process started, from a monotonic clock.
int64_t millisecondsSinceStart();

// Suspends the calling thread; a negative duration returns at once.
void sleepMilliseconds(int64_t milliseconds);

// A seed for a pseudo-random generator that differs between calls.
uint32_t randomSeed();

struct LocalTime {
    int64_t seconds = 0; // since 1 January 1970
    std::string text;    // "Wed Jun 30 21:49:08 1993", no line feed
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The current calendar time, read once, in the local time zone.
LocalTime localTimeNow();

} // namespace vorn
