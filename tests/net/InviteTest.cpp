/*
 * Checks invite links in both directions: an Invite written as a link and read back, other
 * spellings that are accepted, and links that are refused. readInvite returns an empty string on
 * success and a reason otherwise, so the tests check that result before they look at the Invite it
 * filled. The last test goes one level up: it starts a listening peer, offers it addresses in turn
 * and captures the console to see when a new link is printed.
 */
#include "net/Invite.hpp"

#include "net/JoinCode.hpp"
#include "net/NetOpening.hpp"
#include "net/NetPeer.hpp"
#include "support/CoutCapture.hpp"
#include "support/NetSide.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The value an Invite holds before a read. A successful read has to replace its code and address,
// and a refused one has to leave it as it is.
const Invite kUntouched{"UNTOUCHED", {{"untouched", 1}}, std::nullopt};
} // namespace

TEST(Invite, ReadsBackWhatItWrites)
{
    // The cases are one address with no relay, three kinds of host with a relay, and a relay with
    // no address. The last is valid because a link needs an address or a relay, not both.
    const Invite invites[] = {
        {"KX7M4QR2P", {{"198.18.0.2", 4000}}, std::nullopt},
        {"KX7M4QR2P",
         {{"fd00::2", 4000}, {"198.18.0.2", 4000}, {"host.example", kDefaultPort}},
         NetAddress{"relay.example", 4001}},
        {"23456789Z", {}, NetAddress{"fd00::9", 1}},
    };
    for (const Invite& invite : invites)
    {
        const std::string link = writeInvite(invite);
        SCOPED_TRACE(link);
        EXPECT_TRUE(isInviteLink(link));
        // An IPv6 host needs brackets to keep its colons apart from the port's, so the writer has
        // to escape them as %5B and %5D.
        EXPECT_EQ(link.find_first_of("[] "), std::string::npos) << "URL-safe";
        Invite read = kUntouched;
        ASSERT_EQ(readInvite(link, read), "");
        EXPECT_EQ(read, invite);
    }
    // Pins the exact text: the code in dashed groups, the addresses in their given order, the
    // default port 47815 written out, and the relay at the end.
    EXPECT_EQ(writeInvite(invites[1]),
              "velmora:join?code=KX7-M4Q-R2P&a=%5Bfd00::2%5D:4000&a=198.18."
              "0.2:4000&a=host.example:47815&relay=relay.example:4001");
}

TEST(Invite, KeepsToItsLengthByLeavingOutTheLastAddresses)
{
    Invite many{"KX7M4QR2P", {}, NetAddress{"relay.example", 4001}};
    // Each address takes 40 characters of the link: 6 for '&a=%5B', 25 for the host and 9 for
    // '%5D:47815'. Twelve need 480, which is more than the 400 characters that the reader takes in
    // all.
    for (int i = 0; i < 12; ++i)
        many.addresses.push_back({"fd00:1234:5678:9abc::" + std::to_string(1000 + i), 47815});
    const std::string link = writeInvite(many);
    EXPECT_LE(link.size(), kLongestInvite);
    // Reading the link back shows that whole addresses were left out, and that the text was not
    // just cut at the limit.
    Invite read;
    ASSERT_EQ(readInvite(link, read), "") << link;
    // At least one address has to be dropped, or the limit was not put to the test, and at least
    // two kept, or the loop below would say little about their order.
    ASSERT_GE(read.addresses.size(), 2u);
    ASSERT_LT(read.addresses.size(), many.addresses.size());
    // The first addresses, in order, and the relay are the ones kept.
    for (std::size_t i = 0; i < read.addresses.size(); ++i)
        EXPECT_EQ(read.addresses[i], many.addresses[i]);
    EXPECT_EQ(read.relay, many.relay);
}

TEST(Invite, IsMadeFromTheHostsAddressTextsLeavingOutBadAndRepeatedOnes)
{
    // The third text does not parse and the fourth repeats the first. Both are passed over without
    // failing the invite, so two addresses remain in the order given.
    const std::string link = makeInvite(
        "KX7M4QR2P", {"[fd00::2]:4000", "198.18.0.2:4000", "not an address", "[fd00::2]:4000"},
        std::string("198.18.0.9:4001"));
    Invite read;
    ASSERT_EQ(readInvite(link, read), "") << link;
    EXPECT_EQ(read, (Invite{"KX7M4QR2P",
                            {{"fd00::2", 4000}, {"198.18.0.2", 4000}},
                            NetAddress{"198.18.0.9", 4001}}));
}

TEST(Invite, ReadsTheFormsALauncherOrAPlayerMayGive)
{
    struct Accepted
    {
        std::string link;
        Invite invite;
    };
    const Accepted accepted[] = {
        {"velmora:join?code=kx7m4qr2p&a=[::1]:4000", {"KX7M4QR2P", {{"::1", 4000}}, std::nullopt}},
        {"VELMORA://join?a=%5b::1%5D%3a4000&code=KX7-M4Q-R2P",
         {"KX7M4QR2P", {{"::1", 4000}}, std::nullopt}},
        {"velmora:JOIN?relay=relay.example&code=KX7M4QR2P",
         {"KX7M4QR2P", {}, NetAddress{"relay.example", kDefaultPort}}},
        {"velmora:join?a=127.0.0.1&code=KX7M4QR2P&a=127.0.0.1:4000",
         {"KX7M4QR2P", {{"127.0.0.1", kDefaultPort}, {"127.0.0.1", 4000}}, std::nullopt}},
    };
    for (const Accepted& c : accepted)
    {
        SCOPED_TRACE(c.link);
        Invite read = kUntouched;
        ASSERT_EQ(readInvite(c.link, read), "");
        EXPECT_EQ(read, c.invite);
    }
}

TEST(Invite, RefusesABadLinkInOneLineThatNamesWhatIsWrong)
{
    struct Refused
    {
        std::string link;
        const char* reason; // a piece of the reason
    };
    // One address more than the eight allowed. All nine differ, so the check for repeated
    // addresses cannot be what refuses the link.
    const std::string nineAddresses = []
    {
        std::string link = "velmora:join?code=KX7M4QR2P";
        for (int i = 1; i <= 9; ++i)
            link += "&a=10.0.0." + std::to_string(i);
        return link;
    }();
    const Refused refused[] = {
        {"", "starts with 'velmora:'"},
        {"http://join?code=KX7M4QR2P&a=::1", "starts with 'velmora:'"},
        {"velmora:", "instead of 'join?'"},
        {"velmora:host?code=KX7M4QR2P&a=127.0.0.1", "'host?code=KX7M4QR2P&a=127.0.0.1' after"},
        {"velmora:join?", "empty part"},
        {"velmora:join?code=KX7M4QR2P&&a=127.0.0.1", "empty part"},
        {"velmora:join?code=KX7M4QR2P&a=127.0.0.1&", "empty part"},
        {"velmora:join?code=KX7M4QR2P&a", "part 'a' has no '='"},
        {"velmora:join?code=KX7M4QR2P&a=127.0.0.1&port=1", "unknown key 'port'"},
        {"velmora:join?code=KX7M4QR2P&A=127.0.0.1", "unknown key 'A'"},
        {"velmora:join?a=127.0.0.1", "no code"},
        {"velmora:join?code=KX7M4QR2P", "no address and no relay"},
        {"velmora:join?code=KX7M4QR2P&code=KX7M4QR2P&a=127.0.0.1", "more than one code"},
        {"velmora:join?code=KX7M4QR2P&relay=a.example&relay=b.example", "more than one relay"},
        {"velmora:join?code=KX7M4QR20&a=127.0.0.1", "code 'KX7M4QR20' is not 9"},
        {"velmora:join?code=&a=127.0.0.1", "code '' is not 9"},
        {"velmora:join?code=KX7M4QR2P&a=127.0.0.1:0", "bad address: port '0'"},
        {"velmora:join?code=KX7M4QR2P&a=::1", "bad address: '::1' has more than one ':'"},
        {"velmora:join?code=KX7M4QR2P&a=", "bad address: no ADDRESS given"},
        {"velmora:join?code=KX7M4QR2P&a=%5B::1%00%5D", "bad address"},
        {"velmora:join?code=KX7M4QR2P&a=300.1.1.1", "bad address: '300.1.1.1' is not an IPv4"},
        {"velmora:join?code=KX7M4QR2P&relay=-bad.example", "bad relay: host name '-bad.example'"},
        {"velmora:join?code=KX7M4QR2P&a=127.0.0.1:4000&a=127.0.0.1:4000",
         "address '127.0.0.1:4000' twice"},
        {"velmora:join?code=KX7M4QR2P&a=%5B::1%5D&a=[::1]:47815", "address '[::1]:47815' twice"},
        {"velmora:join?code=KX7M4QR2P&a=127.0.0.1%4", "'%' without two hex digits"},
        {"velmora:join?code=KX7M4QR2P&a=127.0.0.1%zz", "'%' without two hex digits"},
        {"velmora:join?code=KX7M4QR2P&a=127.0.0.1 ", "has ' ' at character 40"},
        {"velmora:join?code=KX7M4QR2P&a=127.0.0.1\n", "has '\\x0a' at character 40"},
        {"velmora:join?code=KX7M4QR2P&a=h\xc3\xa9.example", "has '\\xc3' at character 32"},
        {nineAddresses, "more than 8 addresses"},
        {"velmora:join?code=KX7M4QR2P&a=" + std::string(kLongestReadInvite, '1'),
         "longer than 400 characters"},
    };
    for (const Refused& c : refused)
    {
        SCOPED_TRACE(c.link);
        Invite read = kUntouched;
        const std::string reason = readInvite(c.link, read);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        // One of the links ends in a newline, which must appear in the reason as '\x0a' and not as
        // itself.
        EXPECT_EQ(reason.find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(read, kUntouched) << "a refused link changes nothing";
    }
}

TEST(HostInvite, IsPrintedOnceListeningAndAgainOnlyWhenAnAddressComesToBeKnown)
{
    // Made before the host starts, so a line printed by start() would also be counted in the exact
    // list at the end.
    CoutCapture console;
    NetPeer host(hostSettings("KX7M4QR2P"));
    ASSERT_EQ(host.start(), "");
    // Read after start(), when the host is listening, because the expected links contain the real
    // port.
    const std::string port = std::to_string(host.port());
    const std::string own = "velmora:join?code=KX7-M4Q-R2P&a=127.0.0.1:" + port;

    // The first call prints the link. The second brings no new address and must print nothing,
    // which shows only in the list of two lines checked last.
    showHostInvite(host, {}, std::nullopt, true);
    showHostInvite(host, {}, std::nullopt);
    EXPECT_EQ(host.invite(), own);
    // A router's mapped address goes first, and the relay last.
    showHostInvite(host, {"198.18.0.9:4000"}, std::string("relay.example:4001"));
    const std::string mapped =
        "velmora:join?code=KX7-M4Q-R2P&a=198.18.0.9:4000&a=127.0.0.1:" + port +
        "&relay=relay.example:4001";
    EXPECT_EQ(host.invite(), mapped);
    EXPECT_EQ(console.lines(), (std::vector<std::string>{"Invite: " + own, "Invite: " + mapped}));
}
