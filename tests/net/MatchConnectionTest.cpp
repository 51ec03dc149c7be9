// The match's connection between two peers over loopback, without a game: the sockets of both
// sides send without Nagle's delay, and what one pass sends leaves in one write, in order, its
// bytes counted whole.

#include "game/UpdateInput.hpp"
#include "net/NetPeer.hpp"
#include "net/SealedFrames.hpp"
#include "support/CoutCapture.hpp"
#include "support/NetSide.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr char kCode[] = "KX7M4QR2P";
/// Seconds the peers may take to connect or to hear a pass's messages; loopback takes
/// milliseconds.
constexpr double kAtMostSeconds = 5.0;

NetSettings hostOn127()
{
    NetSettings settings = hostSettings(kCode);
    settings.name = "Ann";
    settings.rules = "race";
    return settings;
}

NetSettings joinerOf(const NetPeer& host)
{
    NetSettings settings = host.settings();
    settings.hosting = false;
    settings.address.port = host.port();
    settings.name = "Bob";
    return settings;
}

/// Polls both peers until `done`, for at most kAtMostSeconds, keeping the messages each
/// received; whether it was done.
bool pollUntil(NetPeer& host, NetPeer& joiner, std::vector<Message>& toHost,
               std::vector<Message>& toJoiner, const std::function<bool()>& done)
{
    const auto start = std::chrono::steady_clock::now();
    while (!done())
    {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
            kAtMostSeconds)
            return false;
        for (const NetEvent& event : host.poll())
            if (event.kind == NetEvent::Kind::Received)
                toHost.push_back(event.message);
        for (const NetEvent& event : joiner.poll())
            if (event.kind == NetEvent::Kind::Received)
                toJoiner.push_back(event.message);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// Whether every byte either side has written has been read by the other: no write is under way.
bool settled(const NetPeer& host, const NetPeer& joiner)
{
    return host.traffic().sent == joiner.traffic().received &&
           joiner.traffic().sent == host.traffic().received;
}

class MatchConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(host.start(), "");
        joining = std::make_unique<NetPeer>(joinerOf(host));
        ASSERT_EQ(joiner().start(), "");
        ASSERT_TRUE(pollUntil(host, joiner(), toHost, toJoiner,
                              [this] {
                                  return host.isConnected() && joiner().isConnected() &&
                                         settled(host, joiner());
                              }));
    }

    CoutCapture console;
    NetPeer host{hostOn127()};
    /// Made once the host listens, on the port it was given.
    std::unique_ptr<NetPeer> joining;
    NetPeer& joiner() { return *joining; }
    std::vector<Message> toHost;
    std::vector<Message> toJoiner;
};
} // namespace

TEST_F(MatchConnection, TheSocketsOfBothSidesSendWithoutNaglesDelay)
{
    EXPECT_TRUE(host.sendsWithoutDelay()) << "the socket the host accepted";
    EXPECT_TRUE(joiner().sendsWithoutDelay()) << "the socket the joiner connected";
}

TEST_F(MatchConnection, WhatOnePassSendsLeavesInOneWriteInOrderItsBytesCountedWhole)
{
    // Each write is one sealed message: its length and seal, then its lines.
    const std::size_t sealing = kFrameLengthBytes + kSealBytes;
    const std::size_t pingSize = sealing + formatMessage(plainMessage(MessageKind::Ping)).size();
    for (const bool fromHost : {true, false})
    {
        SCOPED_TRACE(fromHost ? "from the host" : "from the joiner");
        NetPeer& sender = fromHost ? host : joiner();
        std::vector<Message>& received = fromHost ? toJoiner : toHost;
        received.clear();
        // A pass's worth: a catch-up's updates, then the hash at the end of the visit.
        std::vector<Message> sent;
        for (std::uint64_t i = 0; i < 8; ++i)
            sent.push_back(
                updateMessage(100 + i, UpdateInput::fromKeys(kUpdateInterval, i % 2 == 0,
                                                             KeyPair::Positive, KeyPair::Neither,
                                                             KeyPair::Negative, KeyPair::Neither)));
        sent.push_back(visitMessage(108, 0x0123456789abcdefull));
        std::uint64_t bytes = sealing;
        for (const Message& message : sent)
            bytes += formatMessage(message).size();

        const NetTraffic before = sender.traffic();
        for (const Message& message : sent)
            sender.send(message);
        sender.flush();
        ASSERT_TRUE(
            pollUntil(host, joiner(), toHost, toJoiner,
                      [&] { return received.size() >= sent.size() && settled(host, joiner()); }));
        EXPECT_EQ(received, sent);
        // A ping that came due while the messages were on their way goes in a write of its own.
        const NetTraffic after = sender.traffic();
        const std::uint64_t extra = after.sent - before.sent - bytes;
        EXPECT_EQ(extra % pingSize, 0u) << "every byte sent is counted once";
        EXPECT_EQ(after.writes - before.writes, 1 + extra / pingSize);
    }
    EXPECT_EQ(console.text(), "");
}

TEST_F(MatchConnection, ASideThatLeavesTellsTheOtherWhichEndsTheMatchWithThatReason)
{
    joiner().leave("Bob left the match", "you left the match");
    EXPECT_TRUE(joiner().isLeaving());
    std::vector<NetEvent> atHost;
    std::vector<NetEvent> atJoiner;
    const auto start = std::chrono::steady_clock::now();
    const auto within = [&start]
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
               kAtMostSeconds;
    };
    // The joiner holds the connection until the host, told, closes it.
    while ((atHost.empty() || joiner().isLeaving()) && within())
    {
        for (NetEvent& event : host.poll())
            atHost.push_back(std::move(event));
        for (NetEvent& event : joiner().poll())
            atJoiner.push_back(std::move(event));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(atHost.size(), 1u);
    EXPECT_EQ(atHost[0].kind, NetEvent::Kind::Ended);
    EXPECT_EQ(atHost[0].text, "Bob left the match");
    EXPECT_FALSE(host.isConnected());
    ASSERT_EQ(atJoiner.size(), 1u);
    EXPECT_EQ(atJoiner[0].kind, NetEvent::Kind::Ended);
    EXPECT_EQ(atJoiner[0].text, "you left the match");
    EXPECT_FALSE(joiner().isLeaving()) << "the host closed the connection";
    EXPECT_FALSE(joiner().isConnected());
}
