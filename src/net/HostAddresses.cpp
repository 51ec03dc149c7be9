#include "net/HostAddresses.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string>

namespace
{
bool isReachableIpv6(const in6_addr& address)
{
    return !IN6_IS_ADDR_LOOPBACK(&address) && !IN6_IS_ADDR_LINKLOCAL(&address) &&
           !IN6_IS_ADDR_MULTICAST(&address) && !IN6_IS_ADDR_UNSPECIFIED(&address) &&
           !IN6_IS_ADDR_V4MAPPED(&address) && !IN6_IS_ADDR_SITELOCAL(&address);
}

bool isReachableIpv4(const in_addr& address)
{
    const std::uint32_t host = ntohl(address.s_addr);
    const bool loopback = (host >> 24) == 127;
    const bool linkLocal = (host >> 16) == 0xA9FE;
    const bool unspecified = host == 0;
    const bool multicast = (host >> 28) == 0xE;
    return !loopback && !linkLocal && !unspecified && !multicast;
}

void addOnce(std::vector<NetAddress>& addresses, NetAddress address)
{
    if (std::find(addresses.begin(), addresses.end(), address) == addresses.end())
        addresses.push_back(std::move(address));
}
} // namespace

std::vector<NetAddress> hostAddresses(std::uint16_t port)
{
    std::vector<NetAddress> ipv6;
    std::vector<NetAddress> ipv4;
    ifaddrs* interfaces = nullptr;
    // A failed call leaves no list to free, so this return skips freeifaddrs.
    if (getifaddrs(&interfaces) != 0)
        return {};
    for (const ifaddrs* it = interfaces; it != nullptr; it = it->ifa_next)
    {
        // An interface that is down or has no address reaches no one.
        if (it->ifa_addr == nullptr || (it->ifa_flags & IFF_UP) == 0 ||
            (it->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        // Sized for the longest IPv6 text, so an IPv4 address fits as well.
        char text[INET6_ADDRSTRLEN] = {};
        if (it->ifa_addr->sa_family == AF_INET6)
        {
            const auto* address = reinterpret_cast<const sockaddr_in6*>(it->ifa_addr);
            if (isReachableIpv6(address->sin6_addr) &&
                inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof text) != nullptr)
                addOnce(ipv6, NetAddress{text, port});
        }
        else if (it->ifa_addr->sa_family == AF_INET)
        {
            const auto* address = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
            if (isReachableIpv4(address->sin_addr) &&
                inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr)
                addOnce(ipv4, NetAddress{text, port});
        }
    }
    // The whole list is one allocation owned here; the loop skips entries with `continue` and
    // never returns, so this is reached.
    freeifaddrs(interfaces);
    ipv6.insert(ipv6.end(), ipv4.begin(), ipv4.end());
    return ipv6;
}
