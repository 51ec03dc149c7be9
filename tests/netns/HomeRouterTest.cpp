// The host behind a home router in network namespaces (HomeRouter), with a real miniupnpd: the
// game's port mapping asked for by UPnP IGD or NAT-PMP, a joiner outside coming in through it, the
// mapping gone once the host ends, and a silent router said in one line. Once mapped, the host's
// invite leads with the router's address. Runs as root.
#include "netns/HomeRouter.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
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

/// The host's command; a lease other than 0 replaces the game's own.
std::vector<std::string> hostCommand(const HomeRouter& router, int leaseSeconds = 0)
{
    std::vector<std::string> program{VELMORA_NETNS_PEER, "host", kPort, kCode};
    if (leaseSeconds != 0)
        program.push_back(std::to_string(leaseSeconds));
    return router.inside("lan", program);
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
