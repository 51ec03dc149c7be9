/*
 * Turns the text of an address to host on or to join into a host and a port, and turns them back
 * into text for display. Both parsers take the same path: split cuts off the port, the host is
 * checked for its form, then parsePort reads the number. Each step returns a reason for refusal,
 * with an empty string meaning success. The caller's address is assigned only after the last
 * check, so a refusal leaves it as it was. Host names are checked for form only and are not looked
 * up here.
 */
#include "net/NetAddress.hpp"

#include "common/Printable.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <optional>

namespace
{
constexpr std::size_t kLongestHostName = 253;
constexpr std::size_t kLongestLabel = 63;
constexpr unsigned kHighestPort = 65535;
/// How much of a refused value a reason repeats, so that it stays one readable line.
constexpr std::size_t kLongestShown = 80;

/// The text split at the colon before its port, with the brackets of an IPv6 address removed.
struct HostAndPort
{
    // Both views point into the text given to split, which has to outlive them.
    std::string_view host;
    // Unset when there is no colon, so the default port stays. "host:" sets it to an empty text
    // instead, which parsePort refuses.
    std::optional<std::string_view> port;
    bool bracketed = false;
};

std::string quoted(std::string_view text)
{
    return quote(text, '\'', kLongestShown);
}

// Brackets are handled first, since the colons inside them do not mark a port: "[::1]:4000" gives
// host "::1" and port "4000". Only the punctuation is judged here; the host may still be empty or
// malformed.
std::string split(std::string_view text, HostAndPort& parts)
{
    std::string_view rest = text;
    if (!text.empty() && text.front() == '[')
    {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos)
            return quoted(text) + " has no ']' closing its IPv6 address";
        parts.host = text.substr(1, close - 1);
        parts.bracketed = true;
        rest = text.substr(close + 1);
        if (rest.empty())
            return "";
        if (rest.front() != ':')
            return quoted(text) + " has " + quoted(rest) + " after ']' instead of ':PORT'";
        parts.port = rest.substr(1);
        return "";
    }
    // The text does not start with '[' at this point, so any bracket left is misplaced.
    if (text.find_first_of("[]") != std::string_view::npos)
        return quoted(text) +
               " has a bracket out of place: an IPv6 address goes in brackets, as "
               "[::1]:" +
               std::to_string(kDefaultPort);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
    {
        parts.host = text;
        return "";
    }
    // A second colon suggests an IPv6 address without brackets. Cutting "::1" at its first colon
    // would give an empty host and the port ":1".
    if (text.find(':', colon + 1) != std::string_view::npos)
        return quoted(text) +
               " has more than one ':': an IPv6 address goes in brackets, as "
               "[::1]:" +
               std::to_string(kDefaultPort);
    parts.host = text.substr(0, colon);
    parts.port = text.substr(colon + 1);
    return "";
}

bool allDigits(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// `port` is written only on success. Leading zeros are accepted, so "0080" is 80.
std::string parsePort(std::string_view text, unsigned lowest, std::uint16_t& port)
{
    unsigned value = 0;
    bool inRange = allDigits(text);
    // Stops at the first digit that takes the value past 65535, so a text of any length cannot
    // overflow `value`: "65536999" ends at 65536.
    for (std::size_t i = 0; inRange && i < text.size(); ++i)
    {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        inRange = value <= kHighestPort;
    }
    if (!inRange || value < lowest)
        return "port " + quoted(text) + " is not a number from " + std::to_string(lowest) + " to " +
               std::to_string(kHighestPort);
    port = static_cast<std::uint16_t>(value);
    return "";
}

// inet_pton reads up to a nul byte, so a text holding one is refused before it could pass as
// the address in front of it.
bool isIpv4(std::string_view text)
{
    // inet_pton needs a nul-terminated string, which a view does not promise, hence the copy.
    in_addr parsed{};
    return text.find('\0') == std::string_view::npos &&
           inet_pton(AF_INET, std::string(text).c_str(), &parsed) == 1;
}

bool isIpv6(std::string_view text)
{
    in6_addr parsed{};
    return text.find('\0') == std::string_view::npos &&
           inet_pton(AF_INET6, std::string(text).c_str(), &parsed) == 1;
}

std::string checkIpv6(std::string_view host)
{
    return isIpv6(host) ? "" : quoted(host) + " is not an IPv6 address";
}

std::string checkHostName(std::string_view name)
{
    if (name.size() > kLongestHostName)
        return "host name " + quoted(name) + " is longer than " + std::to_string(kLongestHostName) +
               " characters";
    // Takes one label per turn and leaves only by a return. "a.bc" gives "a", then "bc", whose end
    // is the end of the name.
    for (std::size_t start = 0;;)
    {
        // Without a further dot, find returns npos; min turns that into the end of the name, so
        // the last label needs no separate case.
        const std::size_t dot = std::min(name.find('.', start), name.size());
        const std::string_view label = name.substr(start, dot - start);
        // Must come before front() and back(), which need a character. It also refuses a trailing
        // dot: "a." leaves an empty label.
        if (label.empty())
            return "host name " + quoted(name) + " has an empty part between dots";
        if (label.size() > kLongestLabel)
            return "host name " + quoted(name) + " has a part longer than " +
                   std::to_string(kLongestLabel) + " characters";
        if (label.front() == '-' || label.back() == '-')
            return "host name " + quoted(name) + " has a part that starts or ends with '-'";
        for (char c : label)
        {
            const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                 (c >= '0' && c <= '9') || c == '-';
            if (!allowed)
                return "host name " + quoted(name) +
                       " has a character other than letters, digits, '-' and '.'";
        }
        if (dot == name.size())
            return "";
        start = dot + 1;
    }
}
} // namespace

std::string parseHostAddress(std::string_view text, NetAddress& address)
{
    NetAddress read;
    // A bare number is a port with no host. This has to come before split, which would take "4000"
    // for a host that then fails as an IPv4 address.
    if (allDigits(text))
    {
        if (std::string reason = parsePort(text, 0, read.port); !reason.empty())
            return reason;
        address = read;
        return "";
    }
    HostAndPort parts;
    if (std::string reason = split(text, parts); !reason.empty())
        return reason;
    if (parts.bracketed)
    {
        if (std::string reason = checkIpv6(parts.host); !reason.empty())
            return reason;
    }
    else if (parts.host.empty())
    {
        // An empty text is accepted and leaves both host and port at their defaults, while ":4000"
        // is refused.
        if (!text.empty())
            return quoted(text) + " has no ADDRESS before ':'";
    }
    else if (!isIpv4(parts.host))
        return quoted(parts.host) + " is not an IPv4 address, nor an IPv6 address in brackets";
    if (parts.port)
    {
        // The lowest port is 0 here, which a socket bind takes as any free port; parseJoinAddress
        // starts at 1, as a connection needs a real one.
        if (std::string reason = parsePort(*parts.port, 0, read.port); !reason.empty())
            return reason;
    }
    read.host = std::string(parts.host);
    address = read;
    return "";
}

// Unlike parseHostAddress, this needs a host and also takes host names. A bare "4000" is refused
// here, being digits that form no IPv4 address.
std::string parseJoinAddress(std::string_view text, NetAddress& address)
{
    HostAndPort parts;
    if (std::string reason = split(text, parts); !reason.empty())
        return reason;
    if (parts.bracketed)
    {
        if (std::string reason = checkIpv6(parts.host); !reason.empty())
            return reason;
    }
    else if (parts.host.empty())
        return text.empty() ? "no ADDRESS given" : quoted(text) + " has no ADDRESS before ':'";
    else if (parts.host.find_first_not_of("0123456789.") == std::string_view::npos)
    {
        // Digits and dots alone are meant as an IPv4 address, never as a host name.
        if (!isIpv4(parts.host))
            return quoted(parts.host) + " is not an IPv4 address";
    }
    else if (std::string reason = checkHostName(parts.host); !reason.empty())
        return reason;
    NetAddress read;
    if (parts.port)
    {
        if (std::string reason = parsePort(*parts.port, 1, read.port); !reason.empty())
            return reason;
    }
    read.host = std::string(parts.host);
    // Reached only when host and port have both passed.
    address = read;
    return "";
}

std::string shownNetAddress(const NetAddress& address)
{
    const std::string port = std::to_string(address.port);
    if (address.host.empty())
        return port;
    // Only an IPv6 host contains a colon, and split removed its brackets. Putting them back keeps
    // the port distinct: "::1" with 4000 shows as "[::1]:4000".
    if (address.host.find(':') != std::string::npos)
        return "[" + address.host + "]:" + port;
    return address.host + ":" + port;
}
