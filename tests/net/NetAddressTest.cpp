/*
 * Checks the reading and showing of network addresses: tables of texts are run through the host's
 * reader and the joiner's, each row in one of two helpers. A reader returns an empty string when
 * it accepts a text and fills in the address; otherwise it returns a reason. Accepted rows are
 * also shown and read again by the same reader, so the readers and shownNetAddress have to agree.
 * The last test pins the shown form itself.
 */
#include "net/NetAddress.hpp"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct Accepted
{
    std::string text;
    std::string host;
    std::uint16_t port;
};

struct Refused
{
    std::string text;
    // Must not be empty: an empty piece is found in any reason, even the empty one of an accepted
    // text.
    const char* reason; // a piece of the reason
};

using Reader = std::string (*)(std::string_view, NetAddress&);

void expectAccepted(Reader read, const Accepted& c)
{
    SCOPED_TRACE(c.text);
    // Starts from values that no row expects as a host, so a reader that succeeds without setting
    // the host is caught.
    NetAddress address{"untouched", 1};
    // A failed ASSERT leaves only this helper; the caller's loop goes on to the next row.
    ASSERT_EQ(read(c.text, address), "");
    EXPECT_EQ(address.host, c.host);
    EXPECT_EQ(address.port, c.port);
    // What is shown reads back as the same address.
    NetAddress again;
    // The shown text may differ from the one read: "00080" gives port 80 and is shown as "80".
    // Only the address has to survive.
    ASSERT_EQ(read(shownNetAddress(address), again), "") << shownNetAddress(address);
    EXPECT_EQ(again, address);
}

void expectRefused(Reader read, const Refused& c)
{
    SCOPED_TRACE(c.text);
    NetAddress address{"untouched", 1};
    const std::string reason = read(c.text, address);
    // This also catches a text wrongly accepted, as its empty reason holds no piece.
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << "one line";
    // The inner parentheses keep the macro from splitting the braces at their comma.
    EXPECT_EQ(address, (NetAddress{"untouched", 1})) << "a refused text changes nothing";
}

// Round brackets matter: with braces this would be a string of two characters, not 63.
const std::string kLabel63(63, 'a');
} // namespace

TEST(NetAddress, AHostListensOnAPortOfEveryAddressOrOfTheOneGiven)
{
    const Accepted accepted[] = {
        {"", "", kDefaultPort},
        {"0", "", 0},
        {"9", "", 9},
        {"65535", "", 65535},
        {"00080", "", 80},
        {"127.0.0.1", "127.0.0.1", kDefaultPort},
        {"127.0.0.1:0", "127.0.0.1", 0},
        {"0.0.0.0:47816", "0.0.0.0", 47816},
        {"[::1]", "::1", kDefaultPort},
        {"[::1]:9", "::1", 9},
        {"[::]:0", "::", 0},
        {"[fe80::1:2]:5000", "fe80::1:2", 5000},
        {"[::ffff:10.0.0.1]:1", "::ffff:10.0.0.1", 1},
    };
    for (const Accepted& c : accepted)
        expectAccepted(parseHostAddress, c);

    // 65536 would wrap to 0 in 16 bits, and the twenty nines overflow 64 bits, so both must be
    // refused before narrowing. "-1" alone is judged as an address, but after a colon as a port.
    const Refused refused[] = {
        {"65536", "port '65536' is not a number from 0 to 65535"},
        {"99999999999999999999", "port '99999999999999999999' is not a number"},
        {"-1", "'-1' is not an IPv4 address"},
        {"127.0.0.1:-1", "port '-1' is not a number from 0 to 65535"},
        {"127.0.0.1:abc", "port 'abc' is not a number"},
        {"127.0.0.1:", "port '' is not a number"},
        {"127.0.0.1:65536", "port '65536'"},
        {":9", "has no ADDRESS before ':'"},
        {"localhost:9", "'localhost' is not an IPv4 address, nor an IPv6 address in brackets"},
        {"256.0.0.1:9", "'256.0.0.1' is not an IPv4 address"},
        {"1.2.3:9", "'1.2.3' is not an IPv4 address"},
        {"::1", "has more than one ':': an IPv6 address goes in brackets"},
        {"::1:9", "more than one ':'"},
        {"[::1", "has no ']' closing its IPv6 address"},
        {"::1]:9", "a bracket out of place"},
        {"[::1]9", "has '9' after ']' instead of ':PORT'"},
        {"[::1]:", "port '' is not a number"},
        {"[]:9", "'' is not an IPv6 address"},
        {"[127.0.0.1]:9", "'127.0.0.1' is not an IPv6 address"},
        {"[::1%lo]:9", "is not an IPv6 address"},
        {"[::1]:9:9", "port '9:9'"},
        {"127.0.0.1\x1b:9", "'127.0.0.1\\x1b' is not an IPv4 address"},
        {std::string("127.0.0.1\0", 10), "'127.0.0.1\\x00' is not an IPv4 address"},
        {std::string("[::1\0]", 6), "'::1\\x00' is not an IPv6 address"},
    };
    for (const Refused& c : refused)
        expectRefused(parseHostAddress, c);
}

TEST(NetAddress, AJoinerNamesAHostByAddressOrNameWithThePortBeingOptional)
{
    // Three labels of 63, three dots and 61 make 253. One more 'b' gives 254 with a last label of
    // 62, so the refused row breaks the total limit alone.
    const std::string longestName =
        kLabel63 + "." + kLabel63 + "." + kLabel63 + "." + std::string(61, 'b'); // 253 characters
    const Accepted accepted[] = {
        {"127.0.0.1", "127.0.0.1", kDefaultPort},
        {"192.168.1.20:48110", "192.168.1.20", 48110},
        {"[::1]", "::1", kDefaultPort},
        {"[::1]:9", "::1", 9},
        {"[2001:db8::7]:65535", "2001:db8::7", 65535},
        {"localhost", "localhost", kDefaultPort},
        {"table-7.example.org:1", "table-7.example.org", 1},
        {"A1", "A1", kDefaultPort},
        {"3com.example", "3com.example", kDefaultPort},
        {longestName, longestName, kDefaultPort},
        {kLabel63 + ".x", kLabel63 + ".x", kDefaultPort},
    };
    for (const Accepted& c : accepted)
        expectAccepted(parseJoinAddress, c);

    const Refused refused[] = {
        {"", "no ADDRESS given"},
        {":9", "has no ADDRESS before ':'"},
        {"127.0.0.1:0", "port '0' is not a number from 1 to 65535"},
        {"127.0.0.1:65536", "port '65536' is not a number from 1 to 65535"},
        {"host:-1", "port '-1'"},
        {"host:abc", "port 'abc'"},
        {"host:", "port ''"},
        {"host:+9", "port '+9'"},
        {"9", "'9' is not an IPv4 address"},
        {"47815", "'47815' is not an IPv4 address"},
        {"1.2.3.256", "'1.2.3.256' is not an IPv4 address"},
        {"1.2.3.4.", "'1.2.3.4.' is not an IPv4 address"},
        {"::1", "an IPv6 address goes in brackets"},
        {"[::1", "has no ']'"},
        {"[::1]]", "has ']' after ']'"},
        {"x]:9", "a bracket out of place"},
        {"[host]:9", "'host' is not an IPv6 address"},
        {"a..b", "has an empty part between dots"},
        {".a", "has an empty part between dots"},
        {"a.", "has an empty part between dots"},
        {"-a.b", "starts or ends with '-'"},
        {"a-.b", "starts or ends with '-'"},
        {"a_b.org", "a character other than letters, digits, '-' and '.'"},
        {"a b", "a character other than letters"},
        {"caf\xc3\xa9.org", "'caf\xc3\xa9.org' has a character other than letters"},
        {"evil\x1b", "'evil\\x1b' has a character"},
        {std::string("host\0", 5), "'host\\x00' has a character"},
        {kLabel63 + "a.org", "has a part longer than 63 characters"},
        {longestName + "b", "is longer than 253 characters"},
    };
    for (const Refused& c : refused)
        expectRefused(parseJoinAddress, c);
}

// Without brackets, "::1" with port 9 would be shown as "::1:9", which the host's reader refuses
// for its colons.
TEST(NetAddress, ShowsIpv6AddressesInBracketsAndEveryAddressAsThePortAlone)
{
    EXPECT_EQ(shownNetAddress({"", 0}), "0");
    EXPECT_EQ(shownNetAddress({"127.0.0.1", 47815}), "127.0.0.1:47815");
    EXPECT_EQ(shownNetAddress({"::1", 9}), "[::1]:9");
    EXPECT_EQ(shownNetAddress({"example.org", 80}), "example.org:80");
}
