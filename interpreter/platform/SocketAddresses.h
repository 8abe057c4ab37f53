// IPv4 addresses: host names resolved, peers and addresses as text, shared by
// the socket layers of every system. For the socket files of
// interpreter/platform only; each includes its system's socket headers first.
#pragma once

#include "platform/ScriptTurn.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::sockets::addresses {

// The local address `text` (every interface when empty) on `port`; false
// when `text` is not an IPv4 address in dotted form.
inline bool localAddress(std::string_view text, uint16_t port, sockaddr_in& address) {
    address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (text.empty()) {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        return true;
    }
    if (text.find('\0') != std::string_view::npos) return false;
    return inet_pton(AF_INET, std::string(text).c_str(), &address.sin_addr) == 1;
}

inline std::string dotted(const in_addr& address) {
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, const_cast<in_addr*>(&address), text, sizeof text)) return {};
    return text;
}

// Appends each address of `found` once, in order, and frees the list.
inline void collectDotted(addrinfo* found, std::vector<std::string>& addresses) {
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        std::string text = dotted(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr);
        if (!text.empty() && std::find(addresses.begin(), addresses.end(), text) == addresses.end())
            addresses.push_back(std::move(text));
    }
    freeaddrinfo(found);
}

// The IPv4 addresses of `host` for stream sockets (one entry per address);
// null when it cannot be resolved. Free with freeaddrinfo. The empty name
// names nothing (Windows would take it for this machine).
inline addrinfo* resolve(std::string_view host) {
    if (host.empty() || host.find('\0') != std::string_view::npos) return nullptr;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    TurnPause pause;
    if (getaddrinfo(std::string(host).c_str(), nullptr, &hints, &found) != 0) return nullptr;
    return found;
}

// The first address of `host`, on `port`; false when the name cannot be resolved.
inline bool firstAddress(std::string_view host, uint16_t port, sockaddr_in& address) {
    addrinfo* found = resolve(host);
    if (!found) return false;
    address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    freeaddrinfo(found);
    address.sin_port = htons(port);
    return true;
}

// Every address of `host`, each once, in order; false when the name cannot be resolved.
inline bool lookupAll(std::string_view host, std::vector<std::string>& addresses) {
    addrinfo* found = resolve(host);
    if (!found) return false;
    collectDotted(found, addresses);
    return true;
}

// The IPv4 address and port of the peer of the system's socket `socket`;
// false when it has none or another kind.
template <typename SystemSocket> bool peerAddress(SystemSocket socket, std::string& address, int& port) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sin_family != AF_INET)
        return false;
    address = dotted(peer.sin_addr);
    port = ntohs(peer.sin_port);
    return !address.empty();
}

} // namespace vorn::sockets::addresses
