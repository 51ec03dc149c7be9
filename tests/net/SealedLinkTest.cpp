// The sealed connection between two peers over loopback, without a game: a connection recorded
// on the path and replayed later, into the host or into a joiner, is refused, since each side's
// first sealed message must answer the other side's fresh value; and a game of the first
// protocol is refused at its first line, both versions named, in the clear as it always was.

#include "net/NetPeer.hpp"
#include "support/CoutCapture.hpp"
#include "support/FaultProxy.hpp"
#include "support/NetSide.hpp"

#include <gtest/gtest.h>

#include <array>
#include <asio.hpp>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace
{
using asio::ip::tcp;

constexpr char kCode[] = "KX7M4QR2P";
/// Seconds each step may take; loopback takes milliseconds, the key a fraction of a second.
constexpr double kAtMostSeconds = 10.0;

/// Calls `step` until `done` or kAtMostSeconds have gone by; whether it was done.
bool until(const std::function<void()>& step, const std::function<bool()>& done)
{
    const auto start = std::chrono::steady_clock::now();
    while (!done())
    {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
            kAtMostSeconds)
            return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

NetSettings hostOn127()
{
    NetSettings settings = hostSettings(kCode);
    settings.rejoinSeconds = 5.0;
    return settings;
}
} // namespace

TEST(SealedLink, AConnectionRecordedOnThePathAndReplayedIsRefusedByTheHostAndByAJoiner)
{
    CoutCapture console;
    NetPeer host(hostOn127());
    ASSERT_EQ(host.start(), "");
    FaultProxy proxy(host.port());
    NetPeer joiner(joinerSettings(proxy.port(), kCode));
    ASSERT_EQ(joiner.start(), "");
    // A connection welcomed, and a ping each way sealed after the welcome.
    ASSERT_TRUE(until(
        [&]
        {
            proxy.poll();
            host.poll();
            joiner.poll();
        },
        [&]
        {
            return host.isConnected() && joiner.isConnected() && host.traffic().received > 200 &&
                   joiner.traffic().received > 200;
        }));
    const std::string fromJoiner = proxy.recordedFrom(true);
    const std::string fromHost = proxy.recordedFrom(false);

    // Into the host, while its match is on: the replayed hello would be answered with "a match is
    // on", but its first sealed message answers the old connection's fresh value.
    asio::io_context io;
    tcp::socket intoHost(io);
    intoHost.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), host.port()));
    asio::write(intoHost, asio::buffer(fromJoiner));
    const auto printed = [&console](const std::string& line)
    { return console.text().find(line) != std::string::npos; };
    EXPECT_TRUE(until([&] { host.poll(); },
                      [&] { return printed("Refused a player: a replayed connection"); }));
    EXPECT_FALSE(printed("Refused a player: a match is on"));

    // Into a new joiner of the same code, as if from the host: it takes the same salt, so the
    // same key, and the host's first sealed message opens, but answers another fresh value.
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    NetPeer fooled(joinerSettings(acceptor.local_endpoint().port(), kCode));
    ASSERT_EQ(fooled.start(), "");
    std::optional<tcp::socket> intoJoiner;
    acceptor.async_accept(
        [&](const asio::error_code& error, tcp::socket socket)
        {
            if (!error)
                intoJoiner.emplace(std::move(socket));
        });
    std::optional<NetEvent> ended;
    bool written = false;
    EXPECT_TRUE(until(
        [&]
        {
            io.restart();
            io.poll();
            if (intoJoiner && !written)
            {
                asio::write(*intoJoiner, asio::buffer(fromHost));
                written = true;
            }
            for (const NetEvent& event : fooled.poll())
            {
                if (event.kind == NetEvent::Kind::Connected || event.kind == NetEvent::Kind::Ended)
                    ended = event;
            }
        },
        [&] { return ended.has_value(); }));
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(ended->kind, NetEvent::Kind::Ended);
    EXPECT_EQ(ended->text, "the other side's first sealed message answers another connection: a "
                           "connection replayed");
    EXPECT_TRUE(host.isConnected()) << "the match itself goes on";
}

TEST(SealedLink, AGameOfTheFirstProtocolIsRefusedAtItsFirstLineNamingBothVersions)
{
    CoutCapture console;
    NetPeer host(hostOn127());
    ASSERT_EQ(host.start(), "");
    asio::io_context io;
    tcp::socket old(io);
    old.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), host.port()));
    // The first protocol's hello, its code in the clear.
    asio::write(old, asio::buffer(std::string("hello 1 1.0.0 5eed5eed5eed5eed KX7M4QR2P 0 Old\n")));
    std::string heard;
    std::array<char, 256> buffer{};
    bool closed = false;
    std::function<void()> readMore = [&]
    {
        old.async_read_some(asio::buffer(buffer),
                            [&](const asio::error_code& error, std::size_t size)
                            {
                                if (error)
                                {
                                    closed = true;
                                    return;
                                }
                                heard.append(buffer.data(), size);
                                readMore();
                            });
    };
    readMore();
    EXPECT_TRUE(until(
        [&]
        {
            host.poll();
            io.restart();
            io.poll();
        },
        [&] { return closed; }));
    EXPECT_EQ(heard, "refuse different protocol version 1 against ours, 2\n");
    EXPECT_EQ(console.text(), "Refused a player: protocol version 1 against ours, 2\n");
}
