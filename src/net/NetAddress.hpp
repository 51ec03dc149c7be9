#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The port a host listens on and a joiner connects to when none is given.
constexpr std::uint16_t kDefaultPort = 47815;

/// Where a host listens or a joiner connects: an address or host name, and a port.
struct NetAddress
{
    /// An IPv4 address, an IPv6 address without its brackets, or a host name; empty for every
    /// address of this machine (a host only).
    std::string host;
    /// 0 for any free port (a host only).
    std::uint16_t port = kDefaultPort;

    bool operator==(const NetAddress& other) const
    {
        return host == other.host && port == other.port;
    }
};

/// Reads what follows `--host`: "" (every address, the default port), "PORT", "ADDRESS",
/// "ADDRESS:PORT", "[IPV6]" or "[IPV6]:PORT". ADDRESS is a literal IPv4 address; a bare number
/// is a port, from 0 (any free port) to 65535. Returns "" or a one-line reason; `address` is set
/// only when the text is accepted.
std::string parseHostAddress(std::string_view text, NetAddress& address);

/// Reads what follows `--join`: "ADDRESS" or "ADDRESS:PORT", where ADDRESS is an IPv4 address,
/// an IPv6 address in brackets or a host name, and PORT is from 1 to 65535 (kDefaultPort when
/// none is given). No name is looked up. Returns "" or a one-line reason; `address` is set only
/// when the text is accepted.
std::string parseJoinAddress(std::string_view text, NetAddress& address);

/// The address as either reader takes it back: "PORT" for every address, "[IPV6]:PORT" or
/// "HOST:PORT".
std::string shownNetAddress(const NetAddress& address);
