/*
 * Collects text in a string under a mutex and hands it to the C stream in large pieces, so each
 * write lands whole even with several threads. The buffer goes out when it reaches the threshold,
 * on flush, on closeForExit and on destruction. An atomic flag tells flush whether anything may be
 * waiting.
 */
#include "platform/OutputStream.h"

#include <cstdlib>

namespace vorn {
namespace {
// Buffer size that triggers a flush, and the size from which one write bypasses the buffer.
constexpr size_t kFlushThreshold = 1 << 16;
}

OutputStream::OutputStream(std::FILE* file, bool ownsFile) : file_(file), ownsFile_(ownsFile) {
    buffer_.reserve(kFlushThreshold);
}

OutputStream::~OutputStream() {
    flush();
    // Only files opened through openFile are closed; stdout is left open.
    if (ownsFile_) std::fclose(file_);
}

std::unique_ptr<OutputStream> OutputStream::openFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return nullptr;
    return std::make_unique<OutputStream>(file, true);
}

void OutputStream::write(std::string_view text) {
    std::lock_guard lock(guard_);
    writeLocked(text);
}

// Marked only when the line is really written: after closeForExit nothing is,
// so the exit status matches what the user saw.
void OutputStream::writeErrorLine(std::string_view line) {
    std::lock_guard lock(guard_);
    if (closed_) return;
    carriedErrorLine_.store(true, std::memory_order_relaxed);
    writeLocked(line);
}

void OutputStream::writeLocked(std::string_view text) {
    if (closed_) return;
    // Buffered text is written first to keep order: a 100000-byte piece flushes the buffer, then
    // goes straight to the file.
    if (text.size() >= kFlushThreshold) {
        flushLocked();
        std::fwrite(text.data(), 1, text.size(), file_);
        std::fflush(file_);
        return;
    }
    buffer_.append(text);
    // The release store pairs with the acquire load in flush, so a flush seeing true also sees the
    // appended text.
    pending_.store(true, std::memory_order_release);
    if (buffer_.size() >= kFlushThreshold) flushLocked();
}

void OutputStream::flush() {
    if (!pending_.load(std::memory_order_acquire)) return;
    std::lock_guard lock(guard_);
    flushLocked();
}

void OutputStream::closeForExit() {
    std::lock_guard lock(guard_);
    flushLocked();
    // Set after the last flush, so every later write or error line returns at once.
    closed_ = true;
}

void OutputStream::flushLocked() {
    if (!buffer_.empty()) {
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
        buffer_.clear();
    }
    std::fflush(file_);
    pending_.store(false, std::memory_order_release);
}

OutputStream& standardOutput() {
    // Allocated and never deleted, so it stays usable from threads and atexit handlers running
    // after main.
    static OutputStream* instance = [] {
        auto* stream = new OutputStream(stdout, false);
        std::atexit([] { standardOutput().flush(); });
        return stream;
    }();
    return *instance;
}

} // namespace vorn
