// The console on a terminal: the cursor through ANSI
// escape sequences on standard output, keys read from standard input in a
// non-canonical, no-echo mode that is put back before each call returns (and
// before the process dies of an interrupt signal while a call waits for a key).
// Arrow, editing and function keys arrive as escape sequences and are given
// as the two codes of the Windows console: 224 (0 for F1-F10), then the scan
// code, the second one on the next get_char call.
#include "ConsoleDevice.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace vorn::commonlib {
namespace {

constexpr int kEscape = 27;
constexpr int kEscapeWaitMs = 30; // the rest of a key's escape sequence follows at once

void writeToTerminal(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// --- terminal mode -------------------------------------------------------------

std::mutex gModeLock;            // one key call at a time owns the terminal mode
struct termios gSavedMode;       // the mode to put back
std::atomic<bool> gModeChanged{false};

extern "C" void restoreModeAndDie(int signal) {
    if (gModeChanged.load()) tcsetattr(STDIN_FILENO, TCSANOW, &gSavedMode);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// While alive, standard input (when it is a terminal) delivers single key
// presses without echo; Enter arrives as 13, as on the Windows console.
class RawKeys {
public:
    RawKeys() : guard_(gModeLock) {
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &gSavedMode) != 0) return;
        struct termios raw = gSavedMode;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        for (size_t i = 0; i < kSignals; ++i) previous_[i] = std::signal(kSignalList[i], restoreModeAndDie);
        gModeChanged.store(true);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    ~RawKeys() {
        if (!gModeChanged.load()) return;
        tcsetattr(STDIN_FILENO, TCSANOW, &gSavedMode);
        gModeChanged.store(false);
        for (size_t i = 0; i < kSignals; ++i) std::signal(kSignalList[i], previous_[i]);
    }
    RawKeys(const RawKeys&) = delete;
    RawKeys& operator=(const RawKeys&) = delete;

private:
    static constexpr size_t kSignals = 4;
    static constexpr int kSignalList[kSignals] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};
    std::lock_guard<std::mutex> guard_;
    void (*previous_[kSignals])(int) = {};
};

bool inputWaiting(int milliseconds) {
    struct pollfd input = {STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, milliseconds) > 0 && (input.revents & (POLLIN | POLLHUP));
}

// One byte of standard input; -1 at its end.
int readByte() {
    unsigned char byte;
    for (;;) {
        ssize_t got = read(STDIN_FILENO, &byte, 1);
        if (got == 1) return byte;
        if (got == 0 || errno != EINTR) return -1;
    }
}

// --- keys ------------------------------------------------------------------------

std::atomic<int> gPendingCode{-1}; // the second code of a two-code key

struct KeyCode {
    const char* sequence; // after the escape byte
    int first;
    int second;
};

constexpr KeyCode kKeys[] = {
    {"[A", 224, 72},  {"[B", 224, 80},  {"[C", 224, 77},  {"[D", 224, 75},  {"[H", 224, 71},
    {"[F", 224, 79},  {"OH", 224, 71},  {"OF", 224, 79},  {"[1~", 224, 71}, {"[7~", 224, 71},
    {"[4~", 224, 79}, {"[8~", 224, 79}, {"[2~", 224, 82}, {"[3~", 224, 83}, {"[5~", 224, 73},
    {"[6~", 224, 81}, {"OP", 0, 59},    {"OQ", 0, 60},    {"OR", 0, 61},    {"OS", 0, 62},
    {"[11~", 0, 59},  {"[12~", 0, 60},  {"[13~", 0, 61},  {"[14~", 0, 62},  {"[15~", 0, 63},
    {"[17~", 0, 64},  {"[18~", 0, 65},  {"[19~", 0, 66},  {"[20~", 0, 67},  {"[21~", 0, 68},
};

// The rest of an escape sequence: "[" or "O", parameters, one final byte.
// Modifier parameters ("[1;5A" for Ctrl+Up) are dropped.
std::string readSequence() {
    std::string sequence;
    while (sequence.size() < 16 && inputWaiting(kEscapeWaitMs)) {
        int byte = readByte();
        if (byte < 0) break;
        sequence += static_cast<char>(byte);
        bool introducer = sequence.size() == 1 && (byte == '[' || byte == 'O');
        if (!introducer && (byte < '0' || byte > ';')) break;
    }
    size_t modifier = sequence.find(';');
    if (modifier != std::string::npos) {
        std::string final = sequence.substr(sequence.size() - 1);
        sequence.resize(modifier);
        if (final != "~" && sequence == "[1") sequence = "[";
        sequence += final;
    }
    return sequence;
}

int readKey() {
    int pending = gPendingCode.exchange(-1);
    if (pending >= 0) return pending;
    RawKeys mode;
    int byte = readByte();
    if (byte == 127) return 8; // Backspace, as the Windows console gives it
    if (byte != kEscape || !isatty(STDIN_FILENO)) return byte;
    std::string sequence = readSequence();
    for (const KeyCode& key : kKeys) {
        if (sequence == key.sequence) {
            gPendingCode.store(key.second);
            return key.first;
        }
    }
    return kEscape; // a lone Escape, or a sequence without a Windows key code
}

} // namespace

// A terminal takes no negative position: the cursor stays.
void moveCursor(int column, int row) {
    if (column >= 0 && row >= 0)
        writeToTerminal("\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H");
}

void hideCursor() {
    writeToTerminal("\x1b[?25l");
}

bool keyWaiting() {
    if (gPendingCode.load() >= 0) return true;
    int available = 0;
    {
        RawKeys mode; // a terminal holds typed keys back until Enter otherwise
        if (ioctl(STDIN_FILENO, FIONREAD, &available) != 0) available = 0;
    }
    return available > 0;
}

// A terminal cannot tell whether a key is held down: the state is always 0.
int keyState(int) {
    return 0;
}

int waitForKey() {
    return readKey();
}

} // namespace vorn::commonlib
