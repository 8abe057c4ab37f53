// The pieces of the platform layer that script threads share: output written
// from several threads at once, and the re-entrant lock.
#include "platform/OutputStream.h"
#include "platform/ReentrantLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace vorn {
namespace {

// Each thread writes 400 newline-ended pieces made of its own letter. An interleaved write would
// leave a line with mixed letters, and a lost or split write would change the line count from 4 ×
// 400.
TEST(OutputStreamThreads, EveryPieceIsWrittenWhole) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    constexpr int kThreads = 4;
    constexpr int kPieces = 400;
    {
        OutputStream out(file, false);
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t) {
            writers.emplace_back([&out, t] {
                // Pieces from a few bytes to past the buffer's flush size.
                for (int i = 0; i < kPieces; ++i) {
                    // Every seventh piece is long, for example 70000 bytes at i = 0 and 70007 at i
                    // = 7. The others are short, for example 11 bytes at i = 1.
                    size_t length = (i % 7 == 0) ? 70000 + i : 10 + i;
                    out.write(std::string(length, static_cast<char>('a' + t)) + "\n");
                }
            });
        }
        for (std::thread& writer : writers) writer.join();
    }
    std::rewind(file);
    std::string line;
    int lines = 0;
    int ch;
    while ((ch = std::fgetc(file)) != EOF) {
        if (ch != '\n') {
            line.push_back(static_cast<char>(ch));
            continue;
        }
        ASSERT_FALSE(line.empty());
        // Finding no character other than the first means the whole line came from one piece.
        EXPECT_EQ(line.find_first_not_of(line[0]), std::string::npos) << "a piece was split";
        line.clear();
        ++lines;
    }
    std::fclose(file);
    EXPECT_EQ(lines, kThreads * kPieces);
}

// The main thread enters twice, so one leave still leaves it holding the lock once. The other
// thread's stray leave must be ignored, and its enter must wait.
TEST(ReentrantLock, OwnerEntersAgainAndOthersWait) {
    ReentrantLock lock;
    lock.enter();
    lock.enter();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        lock.leave(); // not its lock: changes nothing
        lock.enter();
        entered = true;
        lock.leave();
    });
    lock.leave();
    // Gives the other thread time to try entering while the lock is still held.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered) << "entered while the owner still held it once";
    lock.leave();
    other.join();
    EXPECT_TRUE(entered);
}

// Leaves on an unheld lock, including one after a balanced enter and leave, must keep it free. If
// they did not, the other thread's enter would block and join would never return.
TEST(ReentrantLock, LeavingAnUnheldLockChangesNothing) {
    ReentrantLock lock;
    lock.leave();
    lock.enter();
    lock.leave();
    lock.leave();
    std::thread other([&] {
        lock.enter();
        lock.leave();
    });
    other.join();
}

} // namespace
} // namespace vorn
