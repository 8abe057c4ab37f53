// IPv4 addresses as text, shared by the socket layers of every system. For
// the socket files of interpreter/platform only; each includes its system's
// socket headers first.
#pragma once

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

} // namespace vorn::sockets::addresses
