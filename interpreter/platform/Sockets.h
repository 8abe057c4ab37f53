// Blocking IPv4 TCP sockets, as plain descriptors (-1 is the invalid socket).
// Every call on the invalid socket fails at once without touching the system.
// Sends never raise SIGPIPE: a send to a closed peer fails with -1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::sockets {

constexpr int kInvalid = -1;

constexpr int kDefaultBacklog = 5;

// A socket listening on `port` (the address may be reused at once after an
// earlier server), or kInvalid when the port is taken or anything else fails.
// `address` is the dotted IPv4 address of the local interface to listen on,
// empty for every interface; `backlog` is how many connections may wait to be
// accepted (the system caps it).
int listenOn(uint16_t port, std::string_view address = {}, int backlog = kDefaultBacklog);
// The next connection on a listening socket; kInvalid on failure.
int acceptFrom(int listener);
// A socket connected to the first IPv4 address of `host`; kInvalid when the
// name cannot be resolved or the connection fails.
int connectTo(std::string_view host, uint16_t port);
// One receive of at most `maximum` bytes; empty on an orderly close, an error
// or a timeout.
std::string receive(int socket, size_t maximum);
// One send; the number of bytes sent, or -1.
int64_t send(int socket, std::string_view data);
// Waits until at least one of `sockets` is ready or `milliseconds` have
// passed (a negative time waits without limit) and fills `ready` with the
// positions of the ready ones, in order. A socket is ready when a receive or
// an accept on it would not wait: data or a connection has arrived, the peer
// has closed, or the socket has failed. The invalid socket is ready at once,
// as every call on it fails at once. With no sockets at all a negative time
// returns at once. False when the system cannot wait on them.
bool waitUntilReady(std::span<const int> sockets, int32_t milliseconds, std::vector<size_t>& ready);
// The peer's dotted address and port; false when the system cannot tell.
bool remoteAddress(int socket, std::string& address, int& port);
// Send and receive timeout; 0 (or less) means none.
void setTimeout(int socket, int32_t seconds);
// 0 stops receiving, 1 sending, 2 both.
void shutdown(int socket, int how);
void close(int socket);
// Every IPv4 address of `host`, in the resolver's order, each once; false
// when the name cannot be resolved.
bool lookup(std::string_view host, std::vector<std::string>& addresses);

} // namespace vorn::sockets
