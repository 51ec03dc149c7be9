#pragma once

#include <cstdint>
#include <memory>
#include <string>

/// A TCP relay on 127.0.0.1 between a network match's joiner and its host, for tests, that can
/// spoil what passes: delay it, cut it into 1-byte pieces, stall it, cut the path silently, cut the
/// connection in the middle of a sealed message, flip a byte of one, drop one, leave the host
/// holding a connection the joiner has left, or replay one of the joiner's. It knows where each
/// sealed message starts and ends, as anyone on the path does, and nothing of what is in them. It
/// runs on standalone Asio and is polled, like the game's peer: nothing happens between two calls
/// of poll(). It records every byte that passes, both ways, and can also knock on the host
/// directly, as a stranger would.
class FaultProxy
{
public:
    /// Listens on 127.0.0.1 (any free port) and relays each connection to the host's `hostPort`.
    explicit FaultProxy(std::uint16_t hostPort);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    /// The port the joiner connects to.
    std::uint16_t port() const;
    /// Runs what the network has ready and passes on what is due, without waiting.
    void poll();

    /// From now on every piece, both ways, is passed on `seconds` after it arrived.
    void delay(double seconds);
    /// From now on every byte, both ways, goes out in a write of its own.
    void cutIntoBytes();
    /// Nothing passes, either way and on any connection, for `seconds` from now; what arrives
    /// meanwhile is kept and passed on after, and a close after that. A stall of 0 s ends the
    /// one in force, or a partition.
    void stall(double seconds);
    /// A silent partition for `seconds` from now: nothing passes, as in a stall, and a new
    /// connection's SYN is dropped without an answer until it is over.
    void partition(double seconds);
    /// The next sealed message from the host is passed on up to its middle, and then both
    /// connections are closed.
    void cutMidMessage();
    /// The ninth byte of the next sealed message from the host gets its high bit flipped.
    void flipByte();
    /// Closes the joiner's end of the latest connection and leaves the host's end open and
    /// silent, as a connection the host has not yet seen go.
    void dropJoinerEnd();
    /// The next sealed message from the host is not passed on.
    void dropMessage();
    /// The next sealed message from the joiner is passed on twice.
    void replayMessage();
    /// Connects to the host directly, not through the relay, as a joiner with `code`, and says
    /// hello; the messages it opens of the host's answer are kept in strangerHeard(), and a
    /// "not opened" line for a connection whose first sealed message did not open.
    void knock(const std::string& code);
    std::string strangerHeard() const;
    /// Every byte that passed, both ways, on every connection.
    const std::string& recorded() const;
    /// Every byte that came from the joiner, or from the host.
    const std::string& recordedFrom(bool joiner) const;
    /// Connections relayed so far.
    int connections() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};
