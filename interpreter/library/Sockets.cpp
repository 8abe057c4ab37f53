// The socket functions: blocking IPv4 TCP for servers and clients.
//
// Each open socket is a small object holding its descriptor, recorded as a
// live Socket handle until sock_close. A function given a handle of another
// kind, or a socket already closed, acts as on the invalid socket: it fails
// harmlessly (NULL, the empty STRING or -1) and never touches a descriptor that
// may by now belong to something else. A failed accept yields a Socket HANDLE
// with no object behind it, which behaves the same way.
#include "library/LibraryModules.h"
#include "platform/OutputStream.h"
#include "platform/Sockets.h"
#include "values/LiveHandles.h"
#include "values/Storage.h"

#include <array>
#include <string>
#include <vector>

namespace vorn {
namespace {

struct Socket {
    int descriptor;
};

constexpr size_t kDefaultReceive = 4096;
// One receive never asks for more than this, so no maximum a script passes can
// make the interpreter reserve a huge buffer; a receive may return less anyway.
constexpr size_t kLargestReceive = size_t(1) << 20;

Value newSocket(int descriptor) {
    if (descriptor == sockets::kInvalid) return Value::handle(nullptr, HandleKind::Socket);
    auto* socket = new Socket{descriptor};
    liveHandles::add(socket, HandleKind::Socket);
    return Value::handle(socket, HandleKind::Socket);
}

// The descriptor behind a socket HANDLE; the invalid socket for anything else.
int descriptorOf(const Value& value) {
    auto* socket = static_cast<Socket*>(liveHandles::open(value, HandleKind::Socket));
    return socket ? socket->descriptor : sockets::kInvalid;
}

uint16_t portOf(const Value& value) { return static_cast<uint16_t>(value.intValue()); }

// Blocking calls let the user see what was printed before them.
void flushBeforeWaiting() { standardOutput().flush(); }

// sock_listen(port [, address [, backlog]]): the optional address is the
// dotted IPv4 address of one local interface ("" for all of them), the
// optional backlog how many connections may wait to be accepted (5 unless
// given). An argument of the wrong type, or a backlog below 1, yields NULL.
void sockListen(Interpreter&, std::span<Value> arguments, Value& result) {
    if (!arguments[0].is(ValueType::Int) || arguments[0].intValue() < 0) return;
    std::string_view address;
    if (arguments.size() > 1) {
        if (!arguments[1].is(ValueType::String)) return;
        address = arguments[1].str();
    }
    int backlog = sockets::kDefaultBacklog;
    if (arguments.size() > 2) {
        if (!arguments[2].is(ValueType::Int) || arguments[2].intValue() < 1) return;
        backlog = arguments[2].intValue();
    }
    int listener = sockets::listenOn(portOf(arguments[0]), address, backlog);
    if (listener != sockets::kInvalid) result = newSocket(listener);
}

// sock_accept(listener)
void sockAccept(Interpreter&, std::span<Value> arguments, Value& result) {
    if (!arguments[0].is(ValueType::Handle)) return;
    flushBeforeWaiting();
    result = newSocket(sockets::acceptFrom(descriptorOf(arguments[0])));
}

// sock_connect(host, port)
void sockConnect(Interpreter&, std::span<Value> arguments, Value& result) {
    if (!arguments[0].is(ValueType::String) || !arguments[1].is(ValueType::Int)) return;
    flushBeforeWaiting();
    int connection = sockets::connectTo(arguments[0].str(), portOf(arguments[1]));
    if (connection != sockets::kInvalid) result = newSocket(connection);
}

// sock_recv(socket, maximum)
void sockRecv(Interpreter&, std::span<Value> arguments, Value& result) {
    if (!arguments[0].is(ValueType::Handle)) return;
    int32_t asked = arguments[1].intValue();
    size_t maximum = asked > 0 ? std::min(static_cast<size_t>(asked), kLargestReceive) : kDefaultReceive;
    flushBeforeWaiting();
    result.setString(sockets::receive(descriptorOf(arguments[0]), maximum));
}

// sock_send(socket, data)
void sockSend(Interpreter&, std::span<Value> arguments, Value& result) {
    if (!arguments[0].is(ValueType::Handle)) return;
    int descriptor = descriptorOf(arguments[0]);
    std::string_view data = arguments[1].is(ValueType::String) ? arguments[1].str() : std::string_view();
    result.setInt(static_cast<int32_t>(sockets::send(descriptor, data)));
}

// sock_poll(sockets, milliseconds): waits until a receive or an accept on
// one of the ARRAY's sockets would not wait, or the time has passed (a
// negative time waits without limit), and yields the ARRAY of the positions
// of the ready sockets (empty after the time ran out). A closed socket, or a
// handle of another kind, is ready at once: every call on it returns at once.
// Sockets other than a HANDLE in the array, or a time that is not an INT,
// yield NULL, as does a failure of the wait itself.
void sockPoll(Interpreter&, std::span<Value> arguments, Value& result) {
    if (!arguments[0].is(ValueType::Array) || !arguments[1].is(ValueType::Int)) return;
    std::vector<int> descriptors;
    descriptors.reserve(arguments[0].array()->items.size());
    for (const Value& item : arguments[0].array()->items) {
        if (!item.is(ValueType::Handle)) return;
        descriptors.push_back(descriptorOf(item));
    }
    flushBeforeWaiting();
    std::vector<size_t> ready;
    if (!sockets::waitUntilReady(descriptors, arguments[1].intValue(), ready)) return;
    result = Value::makeArray(0);
    auto& positions = result.array()->items;
    positions.reserve(ready.size());
    for (size_t position : ready) positions.emplace_back(static_cast<int32_t>(position));
}

// sock_remoteaddr(socket)
void sockRemoteAddr(Interpreter&, std::span<Value> arguments, Value& result) {
    if (!arguments[0].is(ValueType::Handle)) return;
    std::string address;
    int port = 0;
    if (!sockets::remoteAddress(descriptorOf(arguments[0]), address, port)) return;
    result = Value::makeArray(0);
    result.array()->items = {Value(address), Value(static_cast<int32_t>(port))};
}

// sock_timeout(socket, seconds)
void sockTimeout(Interpreter&, std::span<Value> arguments, Value&) {
    if (!arguments[0].is(ValueType::Handle)) return;
    sockets::setTimeout(descriptorOf(arguments[0]), arguments[1].intValue());
}

// sock_shutdown(socket, how)
void sockShutdown(Interpreter&, std::span<Value> arguments, Value&) {
    if (!arguments[0].is(ValueType::Handle)) return;
    sockets::shutdown(descriptorOf(arguments[0]), arguments[1].intValue());
}

// sock_close(socket)
void sockClose(Interpreter&, std::span<Value> arguments, Value&) {
    auto* socket = static_cast<Socket*>(arguments[0].handle());
    if (!socket || arguments[0].handleKind() != HandleKind::Socket) return;
    // Only the caller that removes the record closes: a second close of the
    // same socket, also from another thread, does nothing.
    if (!liveHandles::remove(socket, HandleKind::Socket)) return;
    sockets::close(socket->descriptor);
    delete socket;
}

// sock_ipaddr(host)
void sockIpAddr(Interpreter&, std::span<Value> arguments, Value& result) {
    if (!arguments[0].is(ValueType::String)) return;
    std::vector<std::string> addresses;
    if (!sockets::lookup(arguments[0].str(), addresses)) return;
    result = Value::makeArray(0);
    for (const std::string& address : addresses) result.array()->items.emplace_back(address);
}

constexpr std::array kSocketFunctions = {
    LibraryFunction{"sock_listen", 1, 3, sockListen},
    LibraryFunction{"sock_close", 1, 1, sockClose},
    LibraryFunction{"sock_accept", 1, 1, sockAccept},
    LibraryFunction{"sock_recv", 2, 2, sockRecv},
    LibraryFunction{"sock_send", 2, 2, sockSend},
    LibraryFunction{"sock_connect", 2, 2, sockConnect},
    LibraryFunction{"sock_remoteaddr", 1, 1, sockRemoteAddr},
    LibraryFunction{"sock_timeout", 2, 2, sockTimeout},
    LibraryFunction{"sock_shutdown", 2, 2, sockShutdown},
    LibraryFunction{"sock_ipaddr", 1, 1, sockIpAddr},
    LibraryFunction{"sock_poll", 2, 2, sockPoll},
};

} // namespace

std::span<const LibraryFunction> socketFunctions() { return kSocketFunctions; }

} // namespace vorn
