#pragma once

#include "net/NetAddress.hpp"

#include <asio.hpp>
#include <functional>
#include <memory>
#include <string>

/// Seconds a connection to the relay has to be made, from resolving its name to sending the
/// handshake; waiting there for the other side has no deadline of its own.
constexpr double kRelayConnectSeconds = 10.0;

/// The line a side sends the transit relay: its match's token and this connection's side.
std::string relayHandshake(const std::string& token, const std::string& side);
/// A fresh side for a connection to the relay: 16 random lower-case hexadecimal characters.
std::string newRelaySide();

/// One connection through a transit relay: resolves the relay's name and connects within
/// kRelayConnectSeconds, sends the handshake with `token` and a fresh side, and waits for the
/// relay's "ok\n", which it sends once the other side with the same token is there and the two
/// are glued. Only those three bytes are read, so the socket that `done` is then given carries
/// the other side's stream from its first byte. Anything else the relay says, a close or a
/// failure calls `done` with one line naming the relay and a closed socket. `done` runs from the
/// io_context, at most once, and never after cancel() or the dial's end. The connection sends
/// TCP keep-alive probes, so that a long wait at the relay keeps a router's mapping open and a
/// relay that has gone is found.
class RelayDial
{
public:
    using Done = std::function<void(const std::string& problem, asio::ip::tcp::socket socket)>;

    RelayDial(asio::io_context& io, const NetAddress& relay, const std::string& token, Done done);
    ~RelayDial();
    RelayDial(const RelayDial&) = delete;
    RelayDial& operator=(const RelayDial&) = delete;

    /// Drops the connection, whatever its step; `done` is not called.
    void cancel();
    /// Whether the handshake went out, so that the relay now waits for the other side.
    bool isWaiting() const;

private:
    struct State;
    std::shared_ptr<State> state;
};
