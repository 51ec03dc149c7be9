#pragma once

#include "net/Message.hpp"
#include "net/NetPeer.hpp"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

class NetLink;

/// The match's connection from the first welcome on, across its losses: it passes the other
/// side's messages of play on as events, sends a ping every kPingSeconds, takes kSilenceSeconds
/// without a message for a loss, and ends the match when a loss lasts past the rejoin time. The
/// host and the joiner hand it each connection once welcomed, and tell it when play is over.
class MatchConnection
{
public:
    using Clock = std::chrono::steady_clock;

    /// A loss that lasts past `rejoinSeconds` ends the match.
    explicit MatchConnection(double rejoinSeconds) : rejoinSeconds(rejoinSeconds) {}
    ~MatchConnection();
    MatchConnection(const MatchConnection&) = delete;
    MatchConnection& operator=(const MatchConnection&) = delete;

    /// `link` is the match's connection now, welcomed with the other side's `name`, `rules` and
    /// the number of events of the stream it holds (`have`).
    void connected(const std::shared_ptr<NetLink>& link, const std::string& name,
                   const std::string& rules, std::uint64_t have);
    /// Reads what the connection has brought, pings, and notices a loss and a rejoin too late.
    void serve();
    /// Gathers `message` for the next flush() if connected; dropped otherwise.
    void send(const Message& message);
    /// Sends what was gathered since the last flush, in one write.
    void flush();
    /// Whether the connection sends without Nagle's delay; false while not connected.
    bool sendsWithoutDelay() const;
    /// Closes the connection because of `why`, a fault of the other side's; it counts as lost.
    void breakOff(const std::string& why);
    /// No more play over the network because of `why`; only the first end counts.
    void end(const std::string& why);
    /// This side leaves the match: the other side is told `text` in a refusal, which ends the
    /// match there with that reason, and the match ends here because of `why`. The connection
    /// stays open until the other side closes it, so that the refusal is read before it goes.
    void leave(const std::string& text, const std::string& why);
    /// Whether this side has left and the other side has not closed the connection yet.
    bool isLeaving() const;
    /// What happened since the last call, oldest first.
    std::deque<NetEvent> takeEvents();

    bool isConnected() const { return current != nullptr; }
    bool wasEverConnected() const { return everConnected; }
    /// The other side's name at the first welcome, which it keeps for the whole match; empty
    /// before.
    const std::string& theirName() const { return firstName; }
    bool isFinished() const { return finished; }
    /// When the connection was lost, while it is.
    const std::optional<Clock::time_point>& lostSince() const { return lostAt; }
    std::optional<double> secondsLost() const;

private:
    void serveCurrent();
    // Takes `why` by value: it is often the reason kept by the link let go of here.
    void lose(std::string why);
    void watchLoss();

    double rejoinSeconds;
    /// The match's connection, once welcomed.
    std::shared_ptr<NetLink> current;
    /// The connection this side left the match on, until the other side closes it.
    std::shared_ptr<NetLink> leaving;
    bool everConnected = false;
    std::string firstName;
    bool finished = false;
    std::optional<Clock::time_point> lostAt;
    Clock::time_point lastPing = Clock::now();
    std::deque<NetEvent> events;
};
