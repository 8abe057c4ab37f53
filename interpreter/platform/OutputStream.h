// Buffered output to standard output or to a file. Print output is buffered
// for speed and flushed before standard input is read, before a command runs
// and at exit, so that what the user sees stays in order. A piece written by
// one thread is never split by another's.
#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace vorn {

class OutputStream {
public:
    explicit OutputStream(std::FILE* file, bool ownsFile);
    ~OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    // Opens (creating or truncating) a file for writing; null when it cannot.
    static std::unique_ptr<OutputStream> openFile(const std::string& path);

    void write(std::string_view text);
    void write(const char* data, size_t size) { write(std::string_view(data, size)); }
    // Writes an error line (syntax, run-time or lexical) and remembers that
    // this stream carried one, which decides the process's exit status.
    void writeErrorLine(std::string_view line);
    bool carriedErrorLine() const { return carriedErrorLine_.load(std::memory_order_relaxed); }
    void flush();
    // Writes what is pending and ignores every later write, so that a process
    // ending while other threads print leaves only whole pieces behind.
    void closeForExit();

private:
    void writeLocked(std::string_view text);
    void flushLocked();

    std::FILE* file_;
    bool ownsFile_;
    std::mutex guard_;
    std::string buffer_;
    bool closed_ = false;
    std::atomic<bool> carriedErrorLine_{false};
    // Set while written bytes may wait in a buffer: flushing a stream with
    // nothing pending then costs no lock (native calls flush before each call).
    std::atomic<bool> pending_{false};
};

// The process's standard output; never destroyed, flushed at exit.
OutputStream& standardOutput();

} // namespace vorn
