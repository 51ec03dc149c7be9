// The handshake between two peers over loopback, without a game: a joiner with our versions and
// the host's code is welcomed, each side learning the other's name and stream length; one with a
// wrong code or another version is refused, the host printing why and the joiner ending with it.

#include "net/NetPeer.hpp"
#include "support/CoutCapture.hpp"
#include "support/NetSide.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr char kCode[] = "KX7M4QR2P";
/// Seconds a side may take to hear the handshake's end; loopback takes milliseconds.
constexpr double kAtMostSeconds = 5.0;

NetSettings hostOn127()
{
    NetSettings settings = hostSettings(kCode);
    settings.name = "Ann";
    settings.rules = "eight-ball";
    return settings;
}

NetSettings joinerOf(const NetPeer& host)
{
    NetSettings settings = host.settings();
    settings.hosting = false;
    settings.address.port = host.port();
    settings.name = "Bob";
    settings.rules.clear();
    return settings;
}

/// Polls both peers until each has had an event of the handshake's end (connected or ended), and
/// returns the first such event of each.
std::pair<std::optional<NetEvent>, std::optional<NetEvent>> shake(NetPeer& host, NetPeer& joiner)
{
    std::optional<NetEvent> hostHeard;
    std::optional<NetEvent> joinerHeard;
    const auto start = std::chrono::steady_clock::now();
    while (!(hostHeard && joinerHeard) &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
               kAtMostSeconds)
    {
        for (const NetEvent& event : host.poll())
        {
            if (!hostHeard && event.kind == NetEvent::Kind::Connected)
                hostHeard = event;
        }
        for (const NetEvent& event : joiner.poll())
        {
            if (!joinerHeard &&
                (event.kind == NetEvent::Kind::Connected || event.kind == NetEvent::Kind::Ended))
                joinerHeard = event;
        }
        // A refused joiner leaves the host nothing to report: its line is all.
        if (joinerHeard && joinerHeard->kind == NetEvent::Kind::Ended)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {hostHeard, joinerHeard};
}
} // namespace

TEST(Handshake, WelcomesAJoinerWithOurVersionsAndTheCodeEachSideLearningTheOthers)
{
    CoutCapture console;
    NetPeer host(hostOn127());
    ASSERT_EQ(host.start(), "");
    host.setStreamLength([] { return std::uint64_t{42}; });
    NetPeer joiner(joinerOf(host));
    ASSERT_EQ(joiner.start(), "");
    joiner.setStreamLength([] { return std::uint64_t{7}; });

    const auto [hostHeard, joinerHeard] = shake(host, joiner);
    ASSERT_TRUE(hostHeard.has_value());
    ASSERT_TRUE(joinerHeard.has_value());
    ASSERT_EQ(joinerHeard->kind, NetEvent::Kind::Connected) << joinerHeard->text;
    EXPECT_EQ(hostHeard->name, "Bob");
    EXPECT_EQ(hostHeard->rules, "eight-ball");
    EXPECT_EQ(hostHeard->have, 7u);
    EXPECT_EQ(joinerHeard->name, "Ann");
    EXPECT_EQ(joinerHeard->rules, "eight-ball");
    EXPECT_EQ(joinerHeard->have, 42u);
    EXPECT_TRUE(host.isConnected());
    EXPECT_TRUE(joiner.isConnected());
    EXPECT_EQ(console.text(), "");
}

TEST(Handshake, RefusesAJoinerWithAWrongCodeOrAnotherVersionSayingWhyOnBothSides)
{
    struct Case
    {
        const char* name;
        void (*change)(NetSettings&);
        const char* hostLine;
        const char* joinerEnd;
    };
    const Case cases[] = {
        {"wrong code", [](NetSettings& s) { s.code = "222222222"; },
         "Refused a player: wrong code (1 of 5)", "the host refused: wrong code"},
        {"game version", [](NetSettings& s) { s.version = "0.9.0"; },
         "Refused a player: game version 0.9.0 against ours, 1.0.0",
         "the host refused: different game version 0.9.0 against ours, 1.0.0"},
        {"fingerprint", [](NetSettings& s) { s.fingerprint = 0xabcull; },
         "Refused a player: physics fingerprint 0000000000000abc against ours, 5eed5eed5eed5eed",
         "the host refused: different physics fingerprint 0000000000000abc against ours, "
         "5eed5eed5eed5eed"},
        // The versions are sealed with the rest: with a wrong code, nothing of them opens.
        {"both",
         [](NetSettings& s)
         {
             s.code = "222222222";
             s.version = "0.9.0";
         },
         "Refused a player: wrong code (1 of 5)", "the host refused: wrong code"},
    };
    for (const Case& c : cases)
    {
        CoutCapture console;
        NetPeer host(hostOn127());
        ASSERT_EQ(host.start(), "") << c.name;
        NetSettings wanted = joinerOf(host);
        c.change(wanted);
        NetPeer joiner(wanted);
        ASSERT_EQ(joiner.start(), "") << c.name;

        const auto [hostHeard, joinerHeard] = shake(host, joiner);
        // A joiner with a wrong code finds it at the host's first sealed message, as the host
        // finds it at the joiner's: the host may say so a poll later.
        const auto start = std::chrono::steady_clock::now();
        while (console.lines().empty() &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
                   kAtMostSeconds)
        {
            host.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(hostHeard.has_value()) << c.name;
        ASSERT_TRUE(joinerHeard.has_value()) << c.name;
        EXPECT_EQ(joinerHeard->kind, NetEvent::Kind::Ended) << c.name;
        EXPECT_EQ(joinerHeard->text, c.joinerEnd) << c.name;
        EXPECT_EQ(console.lines(), std::vector<std::string>{c.hostLine}) << c.name;
        EXPECT_FALSE(host.isConnected()) << c.name;
        EXPECT_FALSE(joiner.isConnected()) << c.name;
    }
}
