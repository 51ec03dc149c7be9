// A real transit relay on loopback, started by each test: two connections under one token are
// glued and carry each other's bytes from the first, a relay that is not there or will not take
// the handshake is said in a line naming it, and a whole match is joined through the relay alone
// (or when the direct way is silent), with a stranger who has the token but a wrong code refused
// as over a direct connection, a rejoin through a fresh waiting connection, and a host that cannot
// reach the relay hosting directly. An invite with the relay alone leads through it, and a joiner
// whose direct way and relay both fail says why each did.

#include "app/CommandLine.hpp"
#include "net/Handshake.hpp"
#include "net/Invite.hpp"
#include "net/JoinCode.hpp"
#include "net/NetLink.hpp"
#include "net/RelayDial.hpp"
#include "net/RelayToken.hpp"
#include "net/SessionKey.hpp"
#include "support/TransitRelay.hpp"
#include "support/TwoSides.hpp"

#include <gtest/gtest.h>

#include <asio.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using asio::ip::tcp;

namespace
{
/// Polls `io`, as the game's loop polls its peer, until `done` or `seconds` have gone by; whether
/// it was done.
template <typename Done> bool pollUntil(asio::io_context& io, double seconds, Done done)
{
    const auto start = std::chrono::steady_clock::now();
    while (!done())
    {
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds))
            return false;
        io.restart();
        io.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// The next `size` bytes from `socket` on `io`, or what came of them within a few seconds.
std::string readFrom(asio::io_context& io, tcp::socket& socket, std::size_t size)
{
    std::string heard(size, '\0');
    bool done = false;
    asio::async_read(socket, asio::buffer(heard),
                     [&heard, &done](const asio::error_code&, std::size_t got)
                     {
                         heard.resize(got);
                         done = true;
                     });
    if (!pollUntil(io, 5.0, [&done] { return done; }))
    {
        asio::error_code ignored;
        socket.cancel(ignored);
        pollUntil(io, 1.0, [&done] { return done; });
    }
    return heard;
}

/// A transit relay for each test, and an io_context for the dials.
class Relay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        try
        {
            relay = std::make_unique<TransitRelay>();
        }
        catch (const std::exception& problem)
        {
            FAIL() << problem.what();
        }
    }

    asio::io_context io;
    std::unique_ptr<TransitRelay> relay;
};

/// A dial's outcome, kept by its `done`.
struct Dialled
{
    RelayDial::Done done()
    {
        return [this](const std::string& why, tcp::socket socket)
        {
            problem = why;
            if (why.empty())
                glued.emplace(std::move(socket));
            over = true;
        };
    }

    bool over = false;
    std::string problem;
    std::optional<tcp::socket> glued;
};
} // namespace

TEST_F(Relay, TwoConnectionsUnderOneTokenAreGluedAndEachGetsTheOthersBytesFromTheFirst)
{
    const std::string token = *relayToken(newJoinCode());
    Dialled first;
    RelayDial waiting(io, relay->address(), token, first.done());
    ASSERT_TRUE(pollUntil(io, 5.0, [&waiting] { return waiting.isWaiting(); }));
    EXPECT_FALSE(first.over) << "the relay holds a side until the other comes";

    // The other side, by hand on a context of its own, speaks the moment it is glued, while the
    // dial's context is not polled: its socket then holds the relay's "ok" and the first bytes
    // of the stream together, and a dial that read more than the "ok" would swallow them.
    asio::io_context otherIo;
    tcp::socket other(otherIo);
    other.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), relay->address().port));
    asio::write(other, asio::buffer(relayHandshake(token, newRelaySide())));
    const std::string ok = readFrom(otherIo, other, 3);
    ASSERT_EQ(ok, "ok\n");
    const std::string opening = "hello from the other side\n";
    asio::write(other, asio::buffer(opening));
    // Time for the bytes to pass the relay before the dial reads.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    ASSERT_TRUE(pollUntil(io, 5.0, [&first] { return first.over; }));
    ASSERT_EQ(first.problem, "");
    ASSERT_TRUE(first.glued);
    asio::socket_base::keep_alive probing;
    first.glued->get_option(probing);
    EXPECT_TRUE(probing.value()) << "a long wait at the relay is kept alive";
    EXPECT_EQ(readFrom(io, *first.glued, opening.size()), opening);
    const std::string answer = "and back\n";
    asio::write(*first.glued, asio::buffer(answer));
    EXPECT_EQ(readFrom(otherIo, other, answer.size()), answer);
}

TEST_F(Relay, ARelayThatIsNotThereOrRefusesTheHandshakeIsSaidInALineNamingIt)
{
    const NetAddress nowhere{"127.0.0.1", freeLoopbackPort()};
    const struct
    {
        NetAddress relay;
        std::string token;
        std::string problem;
    } cases[] = {
        {nowhere, std::string(kRelayTokenLength, 'a'),
         "cannot use the relay " + shownNetAddress(nowhere) + ": Connection refused"},
        // The relay answers "bad handshake" and closes; only its first three bytes are read.
        {relay->address(), "not-a-token",
         "cannot use the relay " + shownNetAddress(relay->address()) + ": it answered 'bad'"},
    };
    for (const auto& c : cases)
    {
        Dialled dialled;
        RelayDial dial(io, c.relay, c.token, dialled.done());
        ASSERT_TRUE(pollUntil(io, 5.0, [&dialled] { return dialled.over; })) << c.problem;
        EXPECT_EQ(dialled.problem, c.problem);
        EXPECT_FALSE(dialled.glued);
    }
}

TEST(RelayHandshake, IsTheRelaysLineWithTheTokenAndAFreshSideOfSixteenHexDigits)
{
    const std::string token(kRelayTokenLength, 'f');
    const std::string side = newRelaySide();
    EXPECT_EQ(side.size(), 16u);
    EXPECT_EQ(side.find_first_not_of("0123456789abcdef"), std::string::npos) << side;
    EXPECT_NE(newRelaySide(), side);
    EXPECT_EQ(relayHandshake(token, side), "please relay " + token + " for side " + side + "\n");
}

namespace
{
/// Both sides of a match in this process, with a transit relay that each can be given.
class TwoSidesAndARelay : public TwoSides
{
protected:
    void SetUp() override
    {
        try
        {
            relay = std::make_unique<TransitRelay>();
        }
        catch (const std::exception& problem)
        {
            FAIL() << problem.what();
        }
    }

    void startHostAtRelay(std::optional<NetAddress> at)
    {
        NetSettings settings = hostSettings(code);
        settings.relay = std::move(at);
        host = std::make_unique<NetSide>(settings);
    }
    /// A joiner with no address of the host: only the relay's way in.
    void startJoinerThroughRelay(const std::string& withCode)
    {
        NetSettings settings = joinerSettings(0, withCode);
        settings.address = NetAddress{"", 0};
        settings.relay = relay->address();
        joiner = std::make_unique<NetSide>(settings);
    }

    std::unique_ptr<TransitRelay> relay;
};
} // namespace

TEST_F(TwoSidesAndARelay, AJoinerWithOnlyTheRelayJoinsAHostOnLoopbackAndPlayBegins)
{
    startHostAtRelay(relay->address());
    startJoinerThroughRelay(code);
    // The host listens on 127.0.0.1 alone, and the joiner has no address of it: the relay's is
    // the only way in.
    ASSERT_TRUE(runUntil(
        [this] { return joiner->source().playedLength() > 0 && host->source().playedLength() > 0; },
        20.0));
    EXPECT_TRUE(joiner->source().hasBegun());
    EXPECT_FALSE(printed("Cannot use the relay"));
    ASSERT_TRUE(runUntil([this] { return joiner->source().playedLength() > 60; }, 10.0));
    EXPECT_GT(expectSameTablesFrom(0), 0);
}

TEST_F(TwoSidesAndARelay, AJoinerWhoseDirectWayIsSilentComesThroughTheRelayAfterASecond)
{
    startHostAtRelay(relay->address());
    startProxy();
    // The direct way drops every SYN, as a router that forwards nothing.
    proxy->partition(60.0);
    NetSettings settings = joinerSettings(proxy->port(), code);
    settings.relay = relay->address();
    joiner = std::make_unique<NetSide>(settings);
    ASSERT_TRUE(runUntil([this] { return joiner->source().playedLength() > 0; }, 20.0));
    EXPECT_EQ(proxy->connections(), 0) << "the silent way never connected";
    EXPECT_FALSE(printed("No match"));
}

TEST_F(TwoSidesAndARelay, AStrangerWithTheTokenButAWrongCodeIsRefusedAsOverADirectConnection)
{
    // Whoever runs the relay sees the token and can meet the host with it, but not the code:
    // a key from a wrong code is refused at its first sealed message and counted as over any
    // connection, and the host's first sealed message does not open for it either.
    startHostAtRelay(relay->address());
    const std::optional<std::string> token = relayToken(code);
    ASSERT_TRUE(token);
    asio::io_context io;
    std::optional<tcp::socket> glued;
    std::string problem;
    RelayDial dial(io, relay->address(), *token,
                   [&glued, &problem](const std::string& why, tcp::socket socket)
                   {
                       problem = why;
                       glued.emplace(std::move(socket));
                   });
    const auto polled = [&io]
    {
        io.restart();
        io.poll();
    };
    ASSERT_TRUE(runUntil(
        [&]
        {
            polled();
            return glued.has_value();
        },
        10.0));
    ASSERT_EQ(problem, "");
    std::string wrong = newJoinCode();
    while (wrong == code)
        wrong = newJoinCode();
    const NetSettings stranger = joinerSettings(0, wrong);
    Handshake handshake(stranger);
    NetTraffic traffic;
    auto link = std::make_shared<NetLink>(std::move(*glued), traffic,
                                          std::make_shared<SessionKey>(wrong), false);
    link->startReading();
    handshake.sayHello(*link);
    std::optional<Message> answer;
    ASSERT_TRUE(runUntil(
        [&]
        {
            polled();
            if (!answer)
                answer = link->take();
            return link->isDone() && printed("Refused a player: ");
        },
        10.0));
    EXPECT_TRUE(printed("Refused a player: wrong code (1 of 5)"));
    EXPECT_FALSE(answer.has_value()) << "nothing of the host's opened";
    EXPECT_EQ(link->opening(), NetLink::Opening::WrongKey);
    EXPECT_FALSE(host->source().hasBegun());
    link->close("done");
    polled();
}

TEST_F(TwoSidesAndARelay, TheHostWaitsAtTheRelayAgainAfterAPairingSoThatAJoinerComesBack)
{
    startHostAtRelay(relay->address());
    startJoinerThroughRelay(code);
    ASSERT_TRUE(runUntil([this] { return joiner->source().hasBegun(); }, 20.0));
    joiner.reset();
    ASSERT_TRUE(runUntil([this] { return printed("Connection lost: "); }, 10.0));

    startJoinerThroughRelay(code);
    ASSERT_TRUE(runUntil([this] { return printed("Player 2 is back"); }, 20.0));
    ASSERT_TRUE(runUntil([this] { return joiner->source().playedLength() > 0; }, 10.0));
    EXPECT_GT(expectSameTablesFrom(0), 0);
}

TEST_F(TwoSidesAndARelay, AHostThatCannotReachTheRelaySaysSoOnceAndIsJoinedDirectly)
{
    const NetAddress nowhere{"127.0.0.1", freeLoopbackPort()};
    startHostAtRelay(nowhere);
    ASSERT_TRUE(runUntil([this] { return printed("Cannot use the relay"); }, 10.0));
    EXPECT_TRUE(printed("Cannot use the relay " + shownNetAddress(nowhere) +
                        ": Connection refused; hosting directly"));
    startJoiner(host->port());
    ASSERT_TRUE(runUntil([this] { return joiner->source().playedLength() > 0; }, 20.0));
    EXPECT_EQ(timesPrinted("Cannot use the relay"), 1u) << "said once, tried again quietly";
}

TEST_F(TwoSidesAndARelay, AnInviteWithTheRelayAloneJoinsThroughItFromTheCommandLine)
{
    startHostAtRelay(relay->address());
    // The link as a host with no address a friend could reach writes it: its relay alone.
    const std::string link = makeInvite(code, {}, shownNetAddress(relay->address()));
    const char* const arguments[] = {"velmora", link.c_str()};
    const CommandLine line = parseCommandLine(2, arguments);
    ASSERT_EQ(line.action, CommandLine::Action::Play) << line.error;
    const std::optional<NetSettings> given = networkSettings(line);
    ASSERT_TRUE(given);
    NetSettings settings = joinerSettings(0, code);
    settings.address = given->address;
    settings.candidates = given->candidates;
    settings.code = given->code;
    settings.relay = given->relay;
    EXPECT_EQ(settings.relay, relay->address());
    joiner = std::make_unique<NetSide>(settings);
    ASSERT_TRUE(runUntil([this] { return joiner->source().playedLength() > 0; }, 20.0));
    EXPECT_FALSE(printed("No match"));
}

TEST_F(TwoSidesAndARelay, AJoinWhoseDirectWayAndRelayBothFailSaysWhyEachDid)
{
    const NetAddress nowhere{"127.0.0.1", freeLoopbackPort()};
    const std::uint16_t closed = freeLoopbackPort();
    NetSettings settings = joinerSettings(closed, code);
    settings.relay = nowhere;
    joiner = std::make_unique<NetSide>(settings);
    // The direct way is refused at once; the relay's is tried as soon as its token is made.
    ASSERT_TRUE(runUntil([this] { return printed("No match: "); }, 10.0));
    EXPECT_TRUE(printed("No match: cannot connect to 127.0.0.1:" + std::to_string(closed) +
                        ": Connection refused; cannot use the relay " + shownNetAddress(nowhere) +
                        ": Connection refused"));
}
