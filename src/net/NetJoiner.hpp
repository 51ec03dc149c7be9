#pragma once

#include "net/NetAddress.hpp"
#include "net/NetRole.hpp"

#include <asio.hpp>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class Handshake;
class MatchConnection;
class NetLink;
class RelayDial;
class RelayTokenMaker;
class SessionKey;
struct Message;
struct NetSettings;
struct NetTraffic;

/// The joiner's side: tries every address of the host at once, in order, as Happy Eyeballs does
/// (RFC 8305): IPv6 ones first, each next one kStaggerSeconds after the one before it started
/// or as soon as that one failed. Each way resolves its address, connects, says hello and waits
/// for the welcome; the first welcomed wins and the others are closed. The whole attempt has
/// kHandshakeSeconds. Before the first welcome an attempt whose every way failed ends it; after
/// a loss it starts an attempt every kRetrySeconds, giving up connects still pending by then,
/// until the match's connection is back or its time is up, unless every way was refused, the host
/// having gone. Once the match has ended, an attempt still pending is dropped.
/// With a relay set, the relay is one more way, the last: it starts kRelayAfterSeconds into the
/// attempt (at once when there is no direct address, or once every direct way has failed), but
/// not before its token is ready, and a glued stream through it says hello as any other way.
class NetJoiner : public NetRole
{
public:
    /// Seconds between the starts of two ways to the host.
    static constexpr double kStaggerSeconds = 0.25;
    /// Seconds into an attempt after which it also tries the relay, if it has one.
    static constexpr double kRelayAfterSeconds = 1.0;

    /// Every argument must outlive the joiner; the links it makes count into `traffic`.
    NetJoiner(const NetSettings& settings, asio::io_context& io, NetTraffic& traffic,
              Handshake& handshake, MatchConnection& match, std::shared_ptr<SessionKey> key);
    ~NetJoiner() override;

    std::string start() override;
    void serve() override;

private:
    using Clock = std::chrono::steady_clock;

    /// One way to the host within an attempt, through its steps.
    struct Way
    {
        enum class Step
        {
            Waiting,
            Resolving,
            Connecting,
            /// Through the relay: connecting to it, or waiting there for the host.
            Relaying,
            /// Hello sent, waiting for the welcome.
            Greeting,
            Failed,
        };
        /// The host's address; none for the way through the relay.
        NetAddress address;
        bool throughRelay = false;
        /// Seconds after the attempt's start at which the way starts at the latest.
        double startAfter = 0.0;
        Step step = Step::Waiting;
        std::unique_ptr<asio::ip::tcp::resolver> resolver;
        /// The socket whose TCP connect is pending.
        std::shared_ptr<asio::ip::tcp::socket> dialing;
        /// The connection to the relay, until it is glued to the host's.
        std::unique_ptr<RelayDial> relayDial;
        /// The connection waiting for the host's welcome.
        std::shared_ptr<NetLink> joining;
        Clock::time_point dialedAt = Clock::now();
        std::string whyFailed;
        bool refused = false;
    };

    void connect();
    void startDueWays();
    void startWay(std::size_t index);
    void startRelayWay(std::size_t index);
    void onResolved(const asio::error_code& error, asio::ip::tcp::resolver::results_type results,
                    unsigned which, std::size_t index);
    void onConnected(const asio::error_code& error, unsigned which, std::size_t index);
    void sayHello(std::size_t index, asio::ip::tcp::socket socket);
    void hear(std::size_t index, const Message& answer);
    /// The way at `index` was closed before the host's answer came.
    void closedWhileGreeting(std::size_t index);
    /// The way at `index` failed because of `why`; the attempt fails with it once every way has.
    void wayFailed(std::size_t index, const std::string& why, bool refused);
    void failedToConnect(const std::string& why, bool refused);
    /// Drops the attempt under way, whatever the steps of its ways; their handlers that still
    /// come do nothing.
    void abandonAttempt();
    bool isDueToRetry() const;
    /// Whether, after a loss, every way has been dialing for kRetrySeconds without an answer.
    bool isDialingTooLong() const;
    std::string shownAddress() const;
    /// Why the attempt under way had no answer by its deadline.
    std::string unanswered() const;

    const NetSettings& settings;
    asio::io_context& io;
    NetTraffic& traffic;
    Handshake& handshake;
    MatchConnection& match;
    /// The match's key, which every link of this side seals with.
    std::shared_ptr<SessionKey> key;
    /// The host's addresses in the order the ways start.
    std::vector<NetAddress> addresses;
    std::vector<Way> ways;
    /// Whether an attempt is under way.
    bool connecting = false;
    /// Counts the attempts, so that the handlers of an abandoned one know it.
    unsigned attempt = 0;
    /// When the attempt under way started.
    Clock::time_point lastTry = Clock::now();
    /// Why the last direct way of the attempt under way that failed did.
    std::string directFailure;
    /// The relay's token, derived off the loop; none without a relay.
    std::unique_ptr<RelayTokenMaker> relayToken;
};
