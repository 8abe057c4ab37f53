// Windows Sockets, version 1.1 asked for at the first use. A SOCKET is kept
// in an int: the system's socket handles fit in 32 bits.
#include "platform/Sockets.h"

#include "platform/ScriptTurn.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/SocketAddresses.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace vorn::sockets {
namespace {

// WSAStartup runs once, at the first call that needs it, through the static's thread-safe
// initialisation. A failure is remembered, so every later listen, connect and lookup fails.
bool started() {
    static const bool ready = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(1, 1), &data) == 0;
    }();
    return ready;
}

SOCKET native(int socket) {
    // Going through unsigned keeps the int from being sign-extended into a 64-bit SOCKET.
    return static_cast<SOCKET>(static_cast<unsigned>(socket));
}

int fromNative(SOCKET socket) {
    // INVALID_SOCKET becomes kInvalid; any other handle is narrowed to int.
    return socket == INVALID_SOCKET ? kInvalid : static_cast<int>(socket);
}

SOCKET newSocket() {
    SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Commands started with system() must not inherit the connection.
    if (socket != INVALID_SOCKET) SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
    return socket;
}

} // namespace

int listenOn(uint16_t port, std::string_view local, int backlog) {
    sockaddr_in address{};
    if (!started() || !addresses::localAddress(local, port, address) || backlog <= 0) return kInvalid;
    SOCKET listener = newSocket();
    if (listener == INVALID_SOCKET) return kInvalid;
    // Windows lets SO_REUSEADDR steal a port in use; exclusive use keeps a
    // second server from listening where one already does.
    BOOL yes = TRUE;
    // Setting this before bind matters, because the option applies when the port is taken.
    setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, backlog) != 0) {
        ::closesocket(listener);
        return kInvalid;
    }
    return fromNative(listener);
}

int acceptFrom(int listener) {
    if (listener == kInvalid) return kInvalid;
    TurnPause pause;
    // A failed accept's INVALID_SOCKET becomes kInvalid. There is no EINTR loop here.
    return fromNative(::accept(native(listener), nullptr, nullptr));
}

int connectTo(std::string_view host, uint16_t port) {
    TurnPause pause;
    sockaddr_in address;
    // Resolution needs Winsock started, so started() is asked first.
    if (!started() || !addresses::firstAddress(host, port, address)) return kInvalid;
    SOCKET connection = newSocket();
    if (connection == INVALID_SOCKET) return kInvalid;
    if (::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::closesocket(connection);
        return kInvalid;
    }
    return fromNative(connection);
}

std::string receive(int socket, size_t maximum) {
    if (socket == kInvalid || maximum == 0) return {};
    // Winsock lengths are int, so one receive asks for at most INT32_MAX bytes. For example, a
    // maximum of 5 GiB reads at most 2 GiB - 1 at once.
    int size = static_cast<int>(std::min<size_t>(maximum, INT32_MAX));
    std::string bytes(static_cast<size_t>(size), '\0');
    TurnPause pause;
    int count = ::recv(native(socket), bytes.data(), size, 0);
    // SOCKET_ERROR and 0 both give an empty string, as on POSIX.
    bytes.resize(count > 0 ? static_cast<size_t>(count) : 0);
    return bytes;
}

int64_t send(int socket, std::string_view data) {
    if (socket == kInvalid) return -1;
    int size = static_cast<int>(std::min<size_t>(data.size(), INT32_MAX));
    TurnPause pause;
    // A longer buffer is capped, and the returned count lets the caller send the rest. No flag is
    // needed, because Windows has no SIGPIPE.
    int count = ::send(native(socket), data.data(), size, 0);
    return count == SOCKET_ERROR ? -1 : static_cast<int64_t>(count);
}

bool waitUntilReady(std::span<const int> sockets, int32_t milliseconds, std::vector<size_t>& ready) {
    ready.clear();
    // WSAPoll takes only real sockets, and refuses an empty list: the invalid
    // socket is ready without asking.
    std::vector<WSAPOLLFD> watched;
    std::vector<size_t> positions;
    // positions records, in increasing order, the index in sockets of each watched entry, since
    // invalid sockets are left out of watched.
    for (size_t i = 0; i < sockets.size(); ++i) {
        if (sockets[i] == kInvalid) {
            milliseconds = 0;
        } else {
            watched.push_back(WSAPOLLFD{native(sockets[i]), POLLRDNORM, 0});
            positions.push_back(i);
        }
    }
    // When nothing is watched, every index is an invalid socket, or there are none. A positive
    // time means the list is empty, so it is slept out. A negative time returns at once.
    if (watched.empty()) {
        if (milliseconds > 0) {
            TurnPause pause;
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        }
        for (size_t i = 0; i < sockets.size(); ++i) ready.push_back(i);
        return true;
    }
    int count;
    {
        TurnPause pause;
        // Any negative time becomes -1, WSAPoll's wait without limit.
        count = WSAPoll(watched.data(), static_cast<ULONG>(watched.size()), milliseconds < 0 ? -1 : milliseconds);
    }
    if (count == SOCKET_ERROR) return false;
    size_t next = 0;
    for (size_t i = 0; i < sockets.size(); ++i) {
        bool isReady = sockets[i] == kInvalid;
        // positions and sockets are walked together. An index found in positions takes its result
        // from the matching watched entry; any other index is an invalid socket and is ready.
        if (next < positions.size() && positions[next] == i) {
            isReady = (watched[next].revents & (POLLRDNORM | POLLHUP | POLLERR | POLLNVAL)) != 0;
            ++next;
        }
        if (isReady) ready.push_back(i);
    }
    return true;
}

bool remoteAddress(int socket, std::string& address, int& port) {
    return socket != kInvalid && addresses::peerAddress(native(socket), address, port);
}

// Windows takes the timeouts in milliseconds.
void setTimeout(int socket, int32_t seconds) {
    if (socket == kInvalid) return;
    // For example, 90 seconds gives 90000 ms, and large values are capped at MAXDWORD. Zero or
    // less gives 0, meaning no timeout.
    DWORD limit = seconds > 0 ? static_cast<DWORD>(std::min<int64_t>(int64_t(seconds) * 1000, MAXDWORD)) : 0;
    setsockopt(native(socket), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit);
    setsockopt(native(socket), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit);
}

void shutdown(int socket, int how) {
    if (socket != kInvalid) ::shutdown(native(socket), how);
}

void close(int socket) {
    // closesocket, because a SOCKET is not a run-time library descriptor.
    if (socket != kInvalid) ::closesocket(native(socket));
}

bool lookup(std::string_view host, std::vector<std::string>& addresses) {
    // Resolution needs Winsock started, so the lookup fails without it.
    return started() && addresses::lookupAll(host, addresses);
}

} // namespace vorn::sockets
