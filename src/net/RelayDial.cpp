#include "net/RelayDial.hpp"

#include "common/Printable.hpp"
#include "net/RelayToken.hpp"

#include <array>
#include <chrono>
#include <sodium.h>
#include <string_view>
#include <utility>

#if __has_include(<netinet/tcp.h>)
#include <netinet/tcp.h>
#endif

using asio::ip::tcp;

namespace
{
/// What the relay says once the two sides are glued.
constexpr std::string_view kRelayOk = "ok\n";
/// Random bytes of a side, two hexadecimal characters each.
constexpr std::size_t kSideBytes = 8;
/// Keep-alive probes on a connection to the relay: the first after this many seconds without a
/// byte, then one every kKeepAliveEvery seconds, the connection given up after kKeepAliveProbes
/// unanswered.
constexpr int kKeepAliveIdle = 30;
constexpr int kKeepAliveEvery = 10;
constexpr int kKeepAliveProbes = 3;

/// A connection waiting at the relay can go for hours without a byte: probes keep a home
/// router's mapping of it open, and find a relay that is gone, so that a fresh one replaces it.
void keepAlive(tcp::socket& socket)
{
    asio::error_code ignored;
    socket.set_option(asio::socket_base::keep_alive(true), ignored);
#if defined(TCP_KEEPIDLE) && defined(TCP_KEEPINTVL) && defined(TCP_KEEPCNT)
    const auto handle = socket.native_handle();
    setsockopt(handle, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepAliveIdle, sizeof kKeepAliveIdle);
    setsockopt(handle, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepAliveEvery, sizeof kKeepAliveEvery);
    setsockopt(handle, IPPROTO_TCP, TCP_KEEPCNT, &kKeepAliveProbes, sizeof kKeepAliveProbes);
#endif
}
} // namespace

std::string relayHandshake(const std::string& token, const std::string& side)
{
    return "please relay " + token + " for side " + side + "\n";
}

std::string newRelaySide()
{
    std::array<unsigned char, kSideBytes> bytes{};
    // Without libsodium the side need not be secret, only apart from the other side's.
    if (sodiumStarted())
        randombytes_buf(bytes.data(), bytes.size());
    else
        bytes[0] =
            static_cast<unsigned char>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string side;
    for (const unsigned char byte : bytes)
        side += hexText(byte, 2);
    return side;
}

/// The dial's steps, which its handlers hold until they have run: once it is over, by the
/// answer, a failure or cancel(), they do nothing.
struct RelayDial::State : std::enable_shared_from_this<RelayDial::State>
{
    State(asio::io_context& io, const NetAddress& relay, Done done)
        : relay(relay), resolver(io), socket(io), timer(io), done(std::move(done))
    {
    }

    void begin(const std::string& token)
    {
        handshake = relayHandshake(token, newRelaySide());
        auto self = shared_from_this();
        timer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(kRelayConnectSeconds)));
        timer.async_wait(
            [self](const asio::error_code& error)
            {
                if (!error && !self->waiting)
                    self->fail("no answer within " +
                               std::to_string(static_cast<int>(kRelayConnectSeconds)) + " s");
            });
        resolver.async_resolve(
            relay.host, std::to_string(relay.port),
            [self](const asio::error_code& error, tcp::resolver::results_type results)
            { self->onResolved(error, std::move(results)); });
    }

    void onResolved(const asio::error_code& error, const tcp::resolver::results_type& results)
    {
        if (over)
            return;
        if (error)
        {
            fail("cannot find it: " + error.message());
            return;
        }
        auto self = shared_from_this();
        asio::async_connect(socket, results,
                            [self](const asio::error_code& failure, const tcp::endpoint&)
                            { self->onConnected(failure); });
    }

    void onConnected(const asio::error_code& error)
    {
        if (over)
            return;
        if (error)
        {
            fail(error.message());
            return;
        }
        keepAlive(socket);
        auto self = shared_from_this();
        asio::async_write(socket, asio::buffer(handshake),
                          [self](const asio::error_code& failure, std::size_t)
                          { self->onSent(failure); });
    }

    void onSent(const asio::error_code& error)
    {
        if (over)
            return;
        if (error)
        {
            fail(error.message());
            return;
        }
        // The relay waits for the other side as long as it takes.
        waiting = true;
        timer.cancel();
        auto self = shared_from_this();
        asio::async_read(socket, asio::buffer(answer),
                         [self](const asio::error_code& failure, std::size_t size)
                         { self->onAnswer(failure, size); });
    }

    void onAnswer(const asio::error_code& error, std::size_t size)
    {
        if (over)
            return;
        const std::string_view heard(answer.data(), size);
        if (!error && heard == kRelayOk)
        {
            over = true;
            timer.cancel();
            done({}, std::move(socket));
            return;
        }
        if (error == asio::error::eof && size == 0)
            fail("it closed the connection");
        else if (error && error != asio::error::eof)
            fail(error.message());
        else
            fail("it answered '" + printable(std::string(heard)) + "'");
    }

    void fail(const std::string& why)
    {
        if (over)
            return;
        finish();
        done("cannot use the relay " + shownNetAddress(relay) + ": " + why, std::move(socket));
    }

    void finish()
    {
        over = true;
        resolver.cancel();
        timer.cancel();
        asio::error_code ignored;
        socket.close(ignored);
    }

    NetAddress relay;
    tcp::resolver resolver;
    tcp::socket socket;
    asio::steady_timer timer;
    Done done;
    std::string handshake;
    std::array<char, kRelayOk.size()> answer{};
    bool waiting = false;
    bool over = false;
};

RelayDial::RelayDial(asio::io_context& io, const NetAddress& relay, const std::string& token,
                     Done done)
    : state(std::make_shared<State>(io, relay, std::move(done)))
{
    state->begin(token);
}

RelayDial::~RelayDial()
{
    cancel();
}

void RelayDial::cancel()
{
    if (!state->over)
        state->finish();
}

bool RelayDial::isWaiting() const
{
    return state->waiting && !state->over;
}
