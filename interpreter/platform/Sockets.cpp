/*
 * Each call rejects kInvalid first, then makes one blocking IPv4 TCP system call while a TurnPause
 * is held. accept, receive, send and poll are retried when a signal interrupts them (EINTR).
 * Parsing and resolving addresses is left to the addresses helpers. Sockets are made
 * close-on-exec, so commands started later do not inherit them.
 */
#include "platform/Sockets.h"

#include "platform/ScriptTurn.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "platform/SocketAddresses.h"

namespace vorn::sockets {

int listenOn(uint16_t port, std::string_view local, int backlog) {
    sockaddr_in address{};
    // A bad local address or a non-positive backlog is refused before any socket exists, so
    // nothing needs closing on that path.
    if (!addresses::localAddress(local, port, address) || backlog <= 0) return kInvalid;
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return kInvalid;
    int yes = 1;
    // SO_REUSEADDR lets a restarted server bind a port that an earlier one left in TIME_WAIT. Its
    // result is ignored, because the bind below decides.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // A failed bind must fail here: listen would otherwise pick a random port.
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, backlog) != 0) {
        ::close(listener);
        return kInvalid;
    }
    return listener;
}

int acceptFrom(int listener) {
    if (listener == kInvalid) return kInvalid;
    int connection;
    // One pause covers every retry: a signal restarts accept instead of being reported as a
    // failure.
    TurnPause pause;
    do {
        connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    } while (connection < 0 && errno == EINTR);
    return connection < 0 ? kInvalid : connection;
}

int connectTo(std::string_view host, uint16_t port) {
    // The pause is taken before resolution, so a slow name lookup also waits inside it. Only the
    // first address found is tried.
    TurnPause pause;
    sockaddr_in address;
    if (!addresses::firstAddress(host, port, address)) return kInvalid;
    int connection = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0) return kInvalid;
    if (::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(connection);
        return kInvalid;
    }
    return connection;
}

std::string receive(int socket, size_t maximum) {
    if (socket == kInvalid || maximum == 0) return {};
    // The buffer is sized to maximum up front, so a large maximum allocates that much even when
    // few bytes arrive.
    std::string bytes(maximum, '\0');
    ssize_t count;
    TurnPause pause;
    do {
        count = ::recv(socket, bytes.data(), maximum, 0);
    } while (count < 0 && errno == EINTR);
    // recv's 0 (orderly close) and -1 (error, or a timeout under SO_RCVTIMEO) both become an empty
    // string. For example, 3 bytes read with a maximum of 1024 leave a 3-byte string.
    bytes.resize(count > 0 ? static_cast<size_t>(count) : 0);
    return bytes;
}

int64_t send(int socket, std::string_view data) {
    if (socket == kInvalid) return -1;
    ssize_t count;
    TurnPause pause;
    do {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE failure instead of SIGPIPE.
        // One send may write fewer bytes than data holds, and the count says how many.
        count = ::send(socket, data.data(), data.size(), MSG_NOSIGNAL);
    } while (count < 0 && errno == EINTR);
    return count < 0 ? -1 : static_cast<int64_t>(count);
}

bool waitUntilReady(std::span<const int> sockets, int32_t milliseconds, std::vector<size_t>& ready) {
    ready.clear();
    std::vector<pollfd> watched;
    watched.reserve(sockets.size());
    for (int socket : sockets) {
        // poll skips a negative descriptor; the invalid socket is ready without asking.
        watched.push_back(pollfd{socket, POLLIN, 0});
        // An invalid socket forces a zero timeout, because it already counts as ready and the call
        // must return at once.
        if (socket == kInvalid) milliseconds = 0;
    }
    // With nothing to watch and no limit, poll would wait forever, so this returns true with ready
    // left empty.
    if (sockets.empty() && milliseconds < 0) return true;
    using Clock = std::chrono::steady_clock;
    // The deadline keeps the original limit so that retries wait only for what remains. For
    // example, if 500 ms are asked and a signal arrives at 320 ms, poll is retried with 180.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max<int32_t>(milliseconds, 0));
    int count;
    {
        TurnPause pause;
        int left = milliseconds;
        while ((count = ::poll(watched.data(), watched.size(), left)) < 0 && errno == EINTR) {
            // With no limit, the retry keeps left at -1.
            if (milliseconds < 0) continue;
            // ceil rounds up so that a retry never wakes before the deadline. A deadline already
            // passed gives 0.
            auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            left = static_cast<int>(std::max<int64_t>(remaining, 0));
        }
    }
    if (count < 0) return false;
    for (size_t i = 0; i < watched.size(); ++i) {
        // Hang-up, error and invalid-descriptor events count as ready even without POLLIN, since a
        // receive then returns at once.
        if (sockets[i] == kInvalid || (watched[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0)
            ready.push_back(i);
    }
    return true;
}

bool remoteAddress(int socket, std::string& address, int& port) {
    return socket != kInvalid && addresses::peerAddress(socket, address, port);
}

void setTimeout(int socket, int32_t seconds) {
    if (socket == kInvalid) return;
    timeval limit{};
    limit.tv_sec = std::max<int32_t>(seconds, 0);
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

void shutdown(int socket, int how) {
    if (socket != kInvalid) ::shutdown(socket, how);
}

void close(int socket) {
    if (socket != kInvalid) ::close(socket);
}

bool lookup(std::string_view host, std::vector<std::string>& addresses) {
    return addresses::lookupAll(host, addresses);
}

} // namespace vorn::sockets
