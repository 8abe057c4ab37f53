#include "platform/ScriptTurn.h"

#include <condition_variable>
#include <mutex>

namespace vorn {

namespace turnDetail {
std::atomic<uint32_t> waitingForTurn{0};
} // namespace turnDetail

namespace {

// A ticket queue: each thread that asks draws the next ticket and runs when
// its ticket is served.
struct Turns {
    std::mutex guard;
    std::condition_variable served;
    uint64_t nextTicket = 0;
    uint64_t serving = 0;
};

Turns& turns() {
    static Turns* instance = new Turns; // never destroyed: threads may outlive main's exit
    return *instance;
}

// Loop passes a thread runs while others wait before it hands the turn on:
// often enough that a waiting thread soon runs, seldom enough that handing
// over costs little.
constexpr uint32_t kPassesPerTurn = 1000;

std::atomic<bool> gTakingTurns{false};
thread_local bool tHoldsTurn = false;
thread_local uint32_t tPassesWhileWaited = 0;

} // namespace

void startTakingTurns() {
    if (gTakingTurns.load(std::memory_order_acquire)) return;
    Turns& t = turns();
    std::lock_guard lock(t.guard);
    t.nextTicket = 1; // ticket 0, being served, is the caller's
    t.serving = 0;
    tHoldsTurn = true;
    gTakingTurns.store(true, std::memory_order_release);
}

bool takingTurns() {
    return gTakingTurns.load(std::memory_order_acquire);
}

void takeTurn() {
    if (tHoldsTurn || !takingTurns()) return;
    Turns& t = turns();
    std::unique_lock lock(t.guard);
    uint64_t ticket = t.nextTicket++;
    turnDetail::waitingForTurn.fetch_add(1, std::memory_order_relaxed);
    t.served.wait(lock, [&] { return t.serving == ticket; });
    turnDetail::waitingForTurn.fetch_sub(1, std::memory_order_relaxed);
    tHoldsTurn = true;
}

void giveTurn() {
    if (!tHoldsTurn) return;
    Turns& t = turns();
    {
        std::lock_guard lock(t.guard);
        ++t.serving;
        tHoldsTurn = false;
    }
    t.served.notify_all();
}

void turnDetail::handTurnOn() {
    if (!tHoldsTurn || ++tPassesWhileWaited < kPassesPerTurn) return;
    tPassesWhileWaited = 0;
    giveTurn();
    takeTurn(); // a later ticket than every thread already waiting
}

TurnPause::TurnPause() : paused_(tHoldsTurn) {
    if (paused_) giveTurn();
}

TurnPause::~TurnPause() {
    if (paused_) takeTurn();
}

TurnHold::TurnHold() : taken_(takingTurns() && !tHoldsTurn) {
    if (taken_) takeTurn();
}

TurnHold::~TurnHold() {
    if (taken_) giveTurn();
}

} // namespace vorn
