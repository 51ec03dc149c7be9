#pragma once

#include "net/Message.hpp"
#include "net/NetAddress.hpp"
#include "net/NetTraffic.hpp"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// The version of the messages two games exchange; games that differ in it never play.
constexpr std::uint32_t kProtocolVersion = 2;
/// Seconds without a message from the other side after which the connection counts as lost;
/// each side sends a ping every kPingSeconds so that a quiet match is never taken for one.
constexpr double kSilenceSeconds = 5.0;
constexpr double kPingSeconds = 1.0;
/// Seconds a lost connection has to come back before the match is abandoned.
constexpr double kRejoinSeconds = 60.0;
/// Wrong codes after which a host stops accepting players.
constexpr int kMostWrongCodes = 5;

/// What a network player is set up with, from the command line.
struct NetSettings
{
    /// Hosting waits for a player on `address`; joining connects to it.
    bool hosting = true;
    NetAddress address;
    /// The addresses a joiner tries, in the invite's order (the joiner puts IPv6 first); empty
    /// for `address` alone.
    std::vector<NetAddress> candidates;
    /// The join code, canonical: the host's own, or the one the joiner was given.
    std::string code;
    /// This side's name, as the other side sees it.
    std::string name;
    /// The rules the host plays under; the joiner learns them from the host.
    std::string rules;
    /// This build's game version and physics fingerprint; a game that differs in either never
    /// plays this one.
    std::string version;
    std::uint64_t fingerprint = 0;
    /// Seconds a lost connection has to come back before the match is abandoned; tests make it
    /// shorter.
    double rejoinSeconds = kRejoinSeconds;
    /// Whether a host asks the home router to map its port (PortMapping); a host listening on
    /// loopback alone, and a joiner, never do.
    bool mapPort = true;
    /// The transit relay both sides meet at when no direct path works (`--relay`): the host keeps
    /// a connection waiting there, the joiner tries it after its direct way, or at once when
    /// `address` has no host. None for no relay.
    std::optional<NetAddress> relay;
};

/// What happened on the network since the last look.
struct NetEvent
{
    enum class Kind
    {
        /// The other side is connected (again): `name`, `rules` and `have` (how many events of
        /// the match's stream it holds) come from its hello or welcome.
        Connected,
        /// A message of play from the other side.
        Received,
        /// The connection is gone: `text` says why. A joiner tries to connect again by itself.
        Lost,
        /// No more play over the network: the host went away, the handshake was refused, or the
        /// other side did not come back in time. `text` says why.
        Ended,
    };
    Kind kind = Kind::Received;
    Message message;
    std::string name;
    std::string rules;
    std::uint64_t have = 0;
    std::string text;
};

/// One side of a network match's connection, over TCP with standalone Asio: the host listens
/// (on IPv6 and IPv4 where the system allows) and takes one player who gives the right code;
/// the joiner resolves the host's name and connects, and again after a loss. Every message is
/// sealed under the match's key, made from the code (NetLink, SessionKey). Both check each
/// other's protocol and game version and physics fingerprint in the handshake, and send a ping
/// every second. Nothing here blocks: poll() runs what the network has ready, from the main
/// loop, and every wait has a deadline. Its parts: a NetHost or a NetJoiner finds the other side,
/// the Handshake opens each connection, and the MatchConnection carries the match over it.
class NetPeer
{
public:
    explicit NetPeer(NetSettings settings);
    ~NetPeer();
    NetPeer(const NetPeer&) = delete;
    NetPeer& operator=(const NetPeer&) = delete;

    /// The host opens its listening socket, the joiner starts resolving. Returns what went wrong
    /// in one line, or an empty string.
    std::string start();
    /// Runs the network's ready work and the deadlines, without waiting, and returns what
    /// happened, oldest first.
    std::deque<NetEvent> poll();
    /// Tells the handshake how many events of the match's stream this side holds: none until
    /// this is called.
    void setStreamLength(std::function<std::uint64_t()> streamLength);
    /// Breaks the connection off because of `why`, a fault of the other side's: it counts as
    /// lost, so that a rejoin can still save the match.
    void breakOff(const std::string& why);
    /// Leaves the match: the other side is told `text`, which ends the match there with that
    /// reason, and the match ends here because of `why`. Keep polling while isLeaving().
    void leave(const std::string& text, const std::string& why);
    /// Whether the match was left and the other side has not yet closed the connection.
    bool isLeaving() const;
    /// Sends `message` to the other side at the next flush() if it is connected; dropped
    /// otherwise (the match's stream is sent again on reconnection).
    void send(const Message& message);
    /// Sends what send() was given since the last flush, in one write: the loop flushes once a
    /// pass, and poll() flushes what a pass left.
    void flush();
    /// Whether the match's connection sends without Nagle's delay; false while not connected.
    bool sendsWithoutDelay() const;

    bool isConnected() const;
    const NetSettings& settings() const;
    NetTraffic traffic() const;
    /// The port the host listens on (the one the system chose for port 0).
    std::uint16_t port() const;
    /// The host's invite link, as set once it listens; empty for a joiner, or a host no one
    /// outside this machine could reach.
    const std::string& invite() const;
    void setInvite(std::string link);
    /// Seconds since the connection was lost, while it is.
    std::optional<double> secondsLost() const;
    /// The host's port as the home router maps it, `IP:PORT`, once mapped.
    std::optional<std::string> mappedAddress() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};
