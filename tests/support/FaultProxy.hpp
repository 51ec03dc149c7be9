#pragma once

#include <cstdint>
#include <memory>
#include <string>

/// A TCP relay on 127.0.0.1 between a network match's joiner and its host, for tests, that can
/// spoil what passes: delay it, cut it into 1-byte pieces, stall it, cut the path silently, cut the
/// connection in the middle of a line, flip a byte, drop a line, leave the host holding a
/// connection the joiner has left, or slip in a line of its own. It runs on standalone Asio and is
/// polled, like the game's peer: nothing happens between two calls of poll(). It can also knock on
/// the host directly, as a stranger would.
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
    /// The next line from the host is passed on up to its middle, and then both connections are
    /// closed.
    void cutMidLine();
    /// The ninth byte of the next line from the host long enough gets its high bit flipped.
    void flipByte();
    /// Closes the joiner's end of the latest connection and leaves the host's end open and
    /// silent, as a connection the host has not yet seen go.
    void dropJoinerEnd();
    /// The next line from the host that starts with `start` is not passed on.
    void dropLine(const std::string& start);
    /// Sends `line` to the host as if the joiner had, between two of the joiner's lines.
    void slipIn(const std::string& line);
    /// Connects to the host directly, not through the relay, and sends `line`; what the host
    /// answers is kept in strangerHeard().
    void knock(const std::string& line);
    std::string strangerHeard() const;
    /// Connections relayed so far.
    int connections() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};
