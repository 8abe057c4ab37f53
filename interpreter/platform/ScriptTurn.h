// The turn at running script code. Once a program has more than one thread
// that runs scripts (script threads, native callbacks), one of them at a time
// holds the turn and runs; the others wait for it. A thread hands the turn on
// only where no reference into a container's storage is held: between the
// passes of a loop (offerTurn, every so many passes), and around a call that blocks (TurnPause),
// whose arguments are the caller's own copies. So every operation on an
// array, dictionary, object or set is over before another thread touches that
// container, exactly as a function called from the running code would find
// it, and racing threads can make a script's result depend on their order but
// cannot corrupt storage. Turns are served in the order asked for, so a
// thread that loops waiting for another one lets it run.
//
// Before the first such thread exists nobody takes turns, and the only cost
// is one relaxed load per loop pass.
#pragma once

#include <atomic>
#include <cstdint>

namespace vorn {

namespace turnDetail {
extern std::atomic<uint32_t> waitingForTurn;
void handTurnOn();
} // namespace turnDetail

// From now on threads take turns; the calling thread holds the first one.
// Later calls change nothing.
void startTakingTurns();
bool takingTurns();

// Waits for the turn (at once when turns are not taken or this thread holds it).
void takeTurn();
// Gives the turn up to the next thread waiting; nothing when this thread does not hold it.
void giveTurn();

// A loop pass: when other threads wait, hands the turn on every so many passes.
inline void offerTurn() {
    if (turnDetail::waitingForTurn.load(std::memory_order_relaxed) != 0) [[unlikely]]
        turnDetail::handTurnOn();
}

// Gives the turn up for the life of the object (a call that blocks) and takes it again.
class TurnPause {
public:
    TurnPause();
    ~TurnPause();
    TurnPause(const TurnPause&) = delete;
    TurnPause& operator=(const TurnPause&) = delete;

private:
    bool paused_;
};

// Holds the turn for the life of the object, when the calling thread does not
// hold it yet (a callback arriving on a thread of the native code).
class TurnHold {
public:
    TurnHold();
    ~TurnHold();
    TurnHold(const TurnHold&) = delete;
    TurnHold& operator=(const TurnHold&) = delete;

private:
    bool taken_;
};

} // namespace vorn
