// The host behind a home router in network namespaces (HomeRouter), with a real miniupnpd: the
// game's port mapping asked for by UPnP IGD or NAT-PMP, a joiner outside coming in through it, the
// mapping gone once the host ends, and a silent router said in one line. Once mapped, the host's
// invite leads with the router's address. Without a mapping, the host waits at a transit relay on
// the internet side and its joiner comes through there, from outside or from behind a router of
// its own. Runs as root.
#include "netns/HomeRouter.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace
{
constexpr char kPort[] = "4000";
constexpr char kCode[] = "KX7M4QR2P";
/// Seconds the host has to say what came of its mapping: the UPnP discovery's wait, then
/// NAT-PMP's, with room for a loaded machine.
constexpr double kMapSeconds = 10.0;
/// Seconds the host has to end once told: the unmapping's bound, with room.
constexpr double kEndSeconds = 4.0;
constexpr double kLineSeconds = 5.0;
/// The router's external address is in the reserved test range, which the host marks.
const std::string kMappedLine = std::string("Mapped on the router: ") +
                                HomeRouter::kExternalAddress + ":" + kPort +
                                " (not a public address)";
/// The host's invite once mapped: the router's address first, then its own on the LAN.
const std::string kMappedInvite = std::string("Invite: velmora:join?code=KX7-M4Q-R2P&a=") +
                                  HomeRouter::kExternalAddress + ":" + kPort +
                                  "&a=" + HomeRouter::kHostAddress + ":" + kPort;

/// What a host says when no router answers it.
constexpr char kNoRouterLine[] = "No port mapping: no router answered (UPnP, NAT-PMP)";
/// Seconds a joiner has to come through the relay: its direct way fails or waits a second, then
/// the relay pairs it with the host's waiting connection.
constexpr double kRelayJoinSeconds = 10.0;

/// The host's command; a lease other than 0 replaces the game's own.
std::vector<std::string> hostCommand(const HomeRouter& router, int leaseSeconds = 0,
                                     const std::string& relay = "")
{
    std::vector<std::string> program{VELMORA_NETNS_PEER, "host", kPort, kCode};
    if (leaseSeconds != 0)
        program.push_back(std::to_string(leaseSeconds));
    if (!relay.empty())
        program.insert(program.end(), {"--relay", relay});
    return router.inside("lan", program);
}

/// The peers' IP addresses in `ss` lines of established connections (local, then peer, last).
std::set<std::string> peerAddresses(const std::string& listed)
{
    std::set<std::string> addresses;
    std::istringstream lines(listed);
    for (std::string line; std::getline(lines, line);)
    {
        const std::string peer = line.substr(line.find_last_of(" \t") + 1);
        addresses.insert(peer.substr(0, peer.rfind(':')));
    }
    return addresses;
}

/// Reads `process`'s lines until each of `wanted` came, in any order, or none came for
/// `seconds`; returns those that did not come.
std::set<std::string> awaitLines(PipedProcess& process, std::set<std::string> wanted,
                                 double seconds, std::string& heard)
{
    while (!wanted.empty())
    {
        const std::optional<std::string> line = process.readLine(seconds);
        if (!line)
            break;
        heard += *line + "\n";
        wanted.erase(*line);
    }
    return wanted;
}

bool isForwarded(const HomeRouter& router)
{
    return router.forwardingRules().find(std::string("dport ") + kPort) != std::string::npos;
}

/// Joins the host from the internet namespace through the router's external address; returns
/// the joiner's line.
std::optional<std::string> joinFromOutside(const HomeRouter& router)
{
    PipedProcess joiner(
        router.inside("net", {VELMORA_NETNS_PEER, "join",
                              std::string(HomeRouter::kExternalAddress) + ":" + kPort, kCode}));
    return joiner.readLine(kMapSeconds);
}

/// The mapped host, its joiner through the router, and the mapping removed when the host ends.
void expectMappedAndRemoved(HomeRouter& router)
{
    PipedProcess host(hostCommand(router));
    ASSERT_EQ(host.readLine(kLineSeconds), "Listening");
    ASSERT_EQ(host.readLine(kMapSeconds), kMappedLine) << router.daemonLog();
    EXPECT_EQ(host.readLine(kLineSeconds), kMappedInvite);
    const std::string rules = router.forwardingRules();
    EXPECT_NE(rules.find(std::string("dport ") + kPort), std::string::npos) << rules;
    EXPECT_NE(rules.find(HomeRouter::kHostAddress), std::string::npos) << rules;

    EXPECT_EQ(joinFromOutside(router), "Connected: Host");
    EXPECT_EQ(host.readLine(kLineSeconds), "Connected: Joiner");

    host.closeInput();
    EXPECT_EQ(host.readLine(kEndSeconds), "Closed");
    EXPECT_EQ(host.wait(kEndSeconds), 0);
    const std::string after = router.forwardingRules();
    EXPECT_EQ(after.find(std::string("dport ") + kPort), std::string::npos) << after;
}
} // namespace

TEST(HomeRouter, UpnpMapsThePortForTheJoinerOutsideUntilTheHostEnds)
{
    HomeRouter router({/*upnp=*/true, /*natPmp=*/false});
    expectMappedAndRemoved(router);
}

TEST(HomeRouter, TheHostRenewsItsLeaseBeforeTheRouterDropsTheMapping)
{
    // miniupnpd drops a UPnP mapping once its lease runs out; the host renews at half of it.
    constexpr int kShortLease = 2;
    HomeRouter router({/*upnp=*/true, /*natPmp=*/false});
    PipedProcess host(hostCommand(router, kShortLease));
    ASSERT_EQ(host.readLine(kLineSeconds), "Listening");
    ASSERT_EQ(host.readLine(kMapSeconds), kMappedLine);
    for (int lease = 0; lease < 2; ++lease)
    {
        std::this_thread::sleep_for(std::chrono::seconds(kShortLease));
        EXPECT_TRUE(isForwarded(router)) << "lease " << lease << "\n" << router.daemonLog();
    }
}

TEST(HomeRouter, NatPmpMapsThePortWhereNoIgdAnswers)
{
    HomeRouter router({/*upnp=*/false, /*natPmp=*/true});
    expectMappedAndRemoved(router);
}

TEST(HomeRouter, AHostWhoseRouterDoesNotAnswerSaysSoInOneLine)
{
    HomeRouter router;
    router.stopDaemon();
    PipedProcess host(hostCommand(router));
    ASSERT_EQ(host.readLine(kLineSeconds), "Listening");
    EXPECT_EQ(host.readLine(kMapSeconds), "No port mapping: no router answered (UPnP, NAT-PMP)");
    EXPECT_TRUE(router.forwardingRules().find("dnat") == std::string::npos);
    host.closeInput();
    EXPECT_EQ(host.readLine(kEndSeconds), "Closed");
    EXPECT_EQ(host.wait(kEndSeconds), 0);
}

TEST(HomeRouter, AHostEndedWhileTheRouterIsAskedEndsInTimeAndLeavesNoMapping)
{
    HomeRouter router;
    PipedProcess host(hostCommand(router));
    ASSERT_EQ(host.readLine(kLineSeconds), "Listening");
    host.closeInput();
    EXPECT_EQ(host.readLine(kEndSeconds), "Closed");
    EXPECT_EQ(host.wait(kEndSeconds), 0);
    const std::string rules = router.forwardingRules();
    EXPECT_EQ(rules.find(std::string("dport ") + kPort), std::string::npos) << rules;
}

TEST(HomeRouter, AHostWhoseMappingTheRouterRefusesSaysWhyInOneLine)
{
    struct Case
    {
        RouterProtocols router;
        std::string line;
    };
    const Case cases[] = {
        {{/*upnp=*/true, /*natPmp=*/false, /*refusedPort=*/std::stoi(kPort), /*takenPort=*/0},
         "No port mapping: UPnP refused: 606 Action not authorized"},
        {{/*upnp=*/true, /*natPmp=*/false, /*refusedPort=*/0, /*takenPort=*/std::stoi(kPort)},
         std::string("No port mapping: port ") + kPort + " is taken on the router"},
    };
    for (const Case& refusal : cases)
    {
        HomeRouter router(refusal.router);
        PipedProcess host(hostCommand(router));
        ASSERT_EQ(host.readLine(kLineSeconds), "Listening");
        EXPECT_EQ(host.readLine(kMapSeconds), refusal.line) << router.daemonLog();
    }
}

TEST(HomeRouter, AHostWhoseRouterMapsNothingMeetsItsJoinersAtTheRelay)
{
    // The host's invite names its address on the LAN, which no one outside reaches, and the
    // relay; a joiner outside, and one behind a router of its own, both come through the relay.
    const std::string invite = std::string("velmora:join?code=KX7-M4Q-R2P&a=") +
                               HomeRouter::kHostAddress + ":" + kPort +
                               "&relay=" + HomeRouter::kRelayAddress + ":4001";
    struct Case
    {
        const char* name;
        bool joinerBehindRouter;
        const char* joinerSide;
        std::string joinerExternalAddress;
    };
    const Case cases[] = {
        {"joiner outside", false, "net", HomeRouter::kRelayAddress},
        {"joiner behind a router too", true, "lan2", HomeRouter::kJoinerExternalAddress},
    };
    for (const Case& meeting : cases)
    {
        SCOPED_TRACE(meeting.name);
        HomeRouter router;
        router.stopDaemon();
        if (meeting.joinerBehindRouter)
            router.addJoinerRouter();
        const std::string relay = router.startRelay();
        const std::string invite = std::string("velmora:join?code=KX7-M4Q-R2P&a=") +
                                   HomeRouter::kHostAddress + ":" + kPort + "&relay=" + relay;
        PipedProcess host(hostCommand(router, 0, relay));
        ASSERT_EQ(host.readLine(kLineSeconds), "Listening");
        ASSERT_EQ(host.readLine(kLineSeconds), "Invite: " + invite);

        PipedProcess joiner(
            router.inside(meeting.joinerSide, {VELMORA_NETNS_PEER, "join", invite}));
        EXPECT_EQ(joiner.readLine(kRelayJoinSeconds), "Connected: Host");
        // The host says what came of the router, before or after its joiner came in.
        std::string heard;
        EXPECT_TRUE(
            awaitLines(host, {kNoRouterLine, "Connected: Joiner"}, kMapSeconds, heard).empty())
            << heard;

        // Both sides' connections end at the relay, from each router's external address, and
        // none reaches the host's port directly.
        const std::string atRelay = router.relayConnections();
        EXPECT_EQ(peerAddresses(atRelay), (std::set<std::string>{HomeRouter::kExternalAddress,
                                                                 meeting.joinerExternalAddress}))
            << atRelay;
        EXPECT_EQ(router.hostConnections(std::stoi(kPort)), "");
        EXPECT_TRUE(router.forwardingRules().find("dnat") == std::string::npos);

        joiner.closeInput();
        EXPECT_EQ(joiner.wait(kEndSeconds), 0);
        host.closeInput();
        EXPECT_EQ(awaitLines(host, {"Closed"}, kEndSeconds, heard), std::set<std::string>{})
            << heard;
        EXPECT_EQ(host.wait(kEndSeconds), 0);
    }
}
