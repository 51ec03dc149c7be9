/*
 * Checks properties of whatever list hostAddresses returns on the machine that runs it, rather
 * than fixed values, so an empty list passes too.
 */
#include "net/HostAddresses.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>

namespace
{
bool isIpv6(const NetAddress& address)
{
    // The port is held apart from the host, so a colon can only come from an IPv6 text.
    return address.host.find(':') != std::string::npos;
}
} // namespace

TEST(HostAddresses, GivesOnlyAddressesAFriendCouldReachEachOnceIpv6First)
{
    const std::vector<NetAddress> addresses = hostAddresses(4000);
    for (const NetAddress& address : addresses)
    {
        SCOPED_TRACE(shownNetAddress(address));
        EXPECT_EQ(address.port, 4000);
        // Each reads back through the joiner's own parser as the same address.
        NetAddress read;
        ASSERT_EQ(parseJoinAddress(shownNetAddress(address), read), "");
        EXPECT_EQ(read, address);
        EXPECT_EQ(std::count(addresses.begin(), addresses.end(), address), 1);
        if (isIpv6(address))
        {
            in6_addr parsed{};
            ASSERT_EQ(inet_pton(AF_INET6, address.host.c_str(), &parsed), 1);
            EXPECT_FALSE(IN6_IS_ADDR_LOOPBACK(&parsed));
            EXPECT_FALSE(IN6_IS_ADDR_LINKLOCAL(&parsed));
        }
        else
        {
            in_addr parsed{};
            ASSERT_EQ(inet_pton(AF_INET, address.host.c_str(), &parsed), 1);
            const std::uint32_t host = ntohl(parsed.s_addr);
            EXPECT_NE(host >> 24, 127u) << "loopback";
            EXPECT_NE(host >> 16, 0xA9FEu) << "link-local";
        }
    }
    // Fails if an IPv4 address stands before an IPv6 one; order within a family is free.
    EXPECT_TRUE(std::is_partitioned(addresses.begin(), addresses.end(), isIpv6));
}
