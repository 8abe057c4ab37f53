// Time: time_clock, time_now, time_rand and time_sleep.
#include "eval/Interpreter.h"
#include "library/LibraryModules.h"
#include "platform/Clock.h"
#include "platform/OutputStream.h"

namespace vorn {
namespace {

void timeClock(Interpreter&, std::span<Value>, Value& result) {
    result.setInt(static_cast<int32_t>(millisecondsSinceStart()));
}

void timeNow(Interpreter&, std::span<Value>, Value& result) {
    LocalTime now = localTimeNow();
    Value entries = Value::makeDict();
    DictStorage::Map& map = entries.dict()->entries;
    // Only the low 32 bits of the seconds are kept and then read as signed, so a count of 2^31 or
    // more comes out negative.
    map[Value("time")] = Value(static_cast<int32_t>(static_cast<uint32_t>(now.seconds & 0xFFFFFFFF)));
    map[Value("time_str")] = Value(std::string_view(now.text));
    map[Value("year")] = Value(now.year);
    map[Value("mon")] = Value(now.month);
    map[Value("day")] = Value(now.day);
    map[Value("hour")] = Value(now.hour);
    map[Value("min")] = Value(now.minute);
    map[Value("sec")] = Value(now.second);
    // The dictionary is filled locally and moved into result only when complete.
    result = std::move(entries);
}

void timeRand(Interpreter& interpreter, std::span<Value>, Value& result) {
    // Each call draws the next value from the interpreter's own random source, not a shared one.
    result.setInt(interpreter.random().next());
}

void timeSleep(Interpreter& interpreter, std::span<Value> args, Value&) {
    // What was printed shows before the wait (threads may be printing too).
    interpreter.output().flush();
    standardOutput().flush();
    // The argument is read as an integer count of milliseconds.
    sleepMilliseconds(args[0].intValue());
}

// Four names, each taking the exact argument count shown, mapped to the handlers above.
constexpr LibraryFunction kTimeFunctions[] = {
    {"time_clock", 0, 0, timeClock},
    {"time_now", 0, 0, timeNow},
    {"time_rand", 0, 0, timeRand},
    {"time_sleep", 1, 1, timeSleep},
};

} // namespace

std::span<const LibraryFunction> timeFunctions() {
    return kTimeFunctions;
}

} // namespace vorn
