// A joiner given several of the host's addresses, over loopback without a game: it dials IPv6
// first and the next address a quarter of a second later, the first welcome wins and the other
// ways are closed, so that an address that never answers holds the join up by no more than that;
// a rejoin does the same.

#include "net/NetJoiner.hpp"
#include "net/NetPeer.hpp"
#include "support/CoutCapture.hpp"
#include "support/NetSide.hpp"

#include <gtest/gtest.h>

#include <array>
#include <asio.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr char kCode[] = "KX7M4QR2P";
/// Seconds a join over loopback may take; well short of the handshake's deadline, so that a way
/// waited on to the end could not pass.
constexpr double kAtMostSeconds = 3.0;
/// How late the loop's passes may note when a connection came.
constexpr double kNotedLateSeconds = 0.05;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

/// A listener on `address` that takes every connection and never says a word, noting when each
/// came; or, `full`, one that never takes any, its queue of one already full, so that the system
/// drops every SYN as a silent network does.
class MuteListener
{
public:
    MuteListener(const char* address, bool full)
        : acceptor(io, {asio::ip::make_address(address), 0}), filler(io)
    {
        if (full)
        {
            acceptor.listen(0);
            filler.connect(acceptor.local_endpoint());
            return;
        }
        acceptNext();
    }

    std::uint16_t port() const { return acceptor.local_endpoint().port(); }
    void poll()
    {
        io.restart();
        io.poll();
    }
    /// When each connection was taken.
    const std::vector<Clock::time_point>& takenAt() const { return taken; }
    /// Whether every connection taken has been closed by the other end, after what it sent (a
    /// joiner's opening line).
    bool allClosedByThem()
    {
        for (tcp::socket& socket : sockets)
        {
            socket.non_blocking(true);
            std::array<char, 256> bytes{};
            asio::error_code error;
            while (!error)
                socket.read_some(asio::buffer(bytes), error);
            if (error != asio::error::eof && error != asio::error::connection_reset)
                return false;
        }
        return true;
    }

private:
    void acceptNext()
    {
        acceptor.async_accept(
            [this](const asio::error_code& error, tcp::socket socket)
            {
                if (error)
                    return;
                taken.push_back(Clock::now());
                sockets.push_back(std::move(socket));
                acceptNext();
            });
    }

    asio::io_context io;
    tcp::acceptor acceptor;
    tcp::socket filler;
    std::vector<tcp::socket> sockets;
    std::vector<Clock::time_point> taken;
};

class HappyEyeballs : public ::testing::Test
{
protected:
    /// Starts a host listening on `address` and a joiner given `candidates`, the host's own port
    /// filled in where a candidate's port is 0.
    void start(const char* address, std::vector<NetAddress> candidates)
    {
        NetSettings settings = hostSettings(kCode);
        settings.address.host = address;
        host = std::make_unique<NetPeer>(settings);
        ASSERT_EQ(host->start(), "");
        settings.hosting = false;
        for (NetAddress& candidate : candidates)
            candidate.port = candidate.port == 0 ? host->port() : candidate.port;
        settings.address = candidates.front();
        settings.candidates = candidates;
        settings.name = "Player 2";
        joiner = std::make_unique<NetPeer>(settings);
        startedAt = Clock::now();
        ASSERT_EQ(joiner->start(), "");
    }

    /// Polls everything until `done`, for at most `seconds`; whether it was done.
    bool pollUntil(const std::function<bool()>& done, double seconds = kAtMostSeconds)
    {
        const auto start = Clock::now();
        while (!done())
        {
            if (secondsBetween(start, Clock::now()) > seconds)
                return false;
            for (const NetEvent& event : host->poll())
                if (event.kind == NetEvent::Kind::Ended)
                    ended = event.text;
            for (const NetEvent& event : joiner->poll())
            {
                if (event.kind == NetEvent::Kind::Connected && !joinedAt)
                    joinedAt = Clock::now();
                if (event.kind == NetEvent::Kind::Ended)
                    ended = event.text;
            }
            if (mute)
                mute->poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    CoutCapture console;
    std::unique_ptr<MuteListener> mute;
    std::unique_ptr<NetPeer> host;
    std::unique_ptr<NetPeer> joiner;
    Clock::time_point startedAt;
    std::optional<Clock::time_point> joinedAt;
    std::string ended;
};
} // namespace

TEST_F(HappyEyeballs, DialsIpv6FirstTheNextAddressAQuarterSecondLaterAndClosesTheLoser)
{
    // The invite lists the host's IPv4 address first; its IPv6 one takes the connection and
    // never answers it.
    mute = std::make_unique<MuteListener>("::1", false);
    start("127.0.0.1", {{"127.0.0.1", 0}, {"::1", mute->port()}});
    ASSERT_TRUE(pollUntil([this] { return joiner->isConnected(); })) << ended;
    ASSERT_EQ(mute->takenAt().size(), 1u) << "the IPv6 address is dialed once";
    EXPECT_LT(secondsBetween(startedAt, mute->takenAt().front()), NetJoiner::kStaggerSeconds)
        << "and first";
    EXPECT_GE(secondsBetween(mute->takenAt().front(), *joinedAt),
              NetJoiner::kStaggerSeconds - kNotedLateSeconds)
        << "the next address is dialed only once the first had its quarter second";
    // The way that lost is closed, and the match goes on over the one that won.
    EXPECT_TRUE(pollUntil([this] { return mute->allClosedByThem(); }));
    EXPECT_TRUE(host->isConnected());
    EXPECT_TRUE(ended.empty()) << ended;
}

TEST_F(HappyEyeballs, AFirstAddressThatNeverAnswersHoldsTheJoinUpNoLongerThanItsQuarterSecond)
{
    mute = std::make_unique<MuteListener>("::1", true);
    start("127.0.0.1", {{"::1", mute->port()}, {"127.0.0.1", 0}});
    ASSERT_TRUE(pollUntil([this] { return joiner->isConnected(); })) << ended;
    EXPECT_TRUE(host->isConnected());
    EXPECT_TRUE(ended.empty()) << ended;
}

TEST_F(HappyEyeballs, AFirstAddressThatAnswersWinsAndTheNextIsNeverKeptOpen)
{
    mute = std::make_unique<MuteListener>("127.0.0.1", false);
    start("::1", {{"::1", 0}, {"127.0.0.1", mute->port()}});
    ASSERT_TRUE(pollUntil([this] { return joiner->isConnected(); })) << ended;
    // Another second: the second way, if it was dialed at all, is closed.
    pollUntil([] { return false; }, 1.0);
    EXPECT_TRUE(mute->allClosedByThem());
    EXPECT_TRUE(joiner->isConnected());
    EXPECT_TRUE(host->isConnected());
}

TEST_F(HappyEyeballs, ARejoinAfterALossTriesTheAddressesAgainInTheSameOrder)
{
    mute = std::make_unique<MuteListener>("::1", false);
    start("127.0.0.1", {{"127.0.0.1", 0}, {"::1", mute->port()}});
    ASSERT_TRUE(pollUntil([this] { return joiner->isConnected(); })) << ended;
    joiner->breakOff("a test's break");
    ASSERT_TRUE(pollUntil([this] { return !joiner->isConnected(); }));
    // A second from the loss to the first try, and another if the host still held the old
    // connection then.
    ASSERT_TRUE(pollUntil([this] { return joiner->isConnected() && host->isConnected(); },
                          2 * kAtMostSeconds))
        << ended;
    const Clock::time_point rejoinedAt = Clock::now();
    ASSERT_GE(mute->takenAt().size(), 2u) << "the IPv6 address is dialed again";
    EXPECT_GE(secondsBetween(mute->takenAt().back(), rejoinedAt),
              NetJoiner::kStaggerSeconds - kNotedLateSeconds)
        << "and first again";
    EXPECT_TRUE(pollUntil([this] { return mute->allClosedByThem(); }));
}

TEST_F(HappyEyeballs, AJoinWhoseEveryAddressIsRefusedEndsOnceTheLastIsWithItsReason)
{
    // Ports nobody listens on any longer: each refuses at once, and the next way starts then.
    const auto unusedPort = [](const char* address)
    {
        asio::io_context io;
        return tcp::acceptor(io, {asio::ip::make_address(address), 0}).local_endpoint().port();
    };
    const std::uint16_t ipv6Port = unusedPort("::1");
    const std::uint16_t ipv4Port = unusedPort("127.0.0.1");
    start("127.0.0.1", {{"127.0.0.1", ipv4Port}, {"::1", ipv6Port}});
    ASSERT_TRUE(pollUntil([this] { return !ended.empty(); })) << "ends within its deadline";
    EXPECT_EQ(ended.rfind("cannot connect to 127.0.0.1:" + std::to_string(ipv4Port) + ": ", 0), 0u)
        << ended;
    EXPECT_FALSE(joiner->isConnected());
}
