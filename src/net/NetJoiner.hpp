#pragma once

#include "net/NetRole.hpp"

#include <asio.hpp>
#include <chrono>
#include <memory>
#include <string>

class Handshake;
class MatchConnection;
class NetLink;
class RelayDial;
class RelayTokenMaker;
struct Message;
struct NetSettings;
struct NetTraffic;

/// The joiner's side: resolves the host's name, connects, says hello and waits for the welcome,
/// the whole attempt within kHandshakeSeconds. Before the first welcome any failure ends it;
/// after a loss it starts an attempt every kRetrySeconds, giving up a connect still pending by
/// then, until the match's connection is back or its time is up, unless the host refuses the
/// connection, having gone. Once the match has ended, an attempt still pending is dropped.
/// With a relay set, an attempt not yet at the hello after kRelayAfterSeconds (at once when there
/// is no direct address, or once the direct way has failed) also goes through the relay: the
/// first of the two ways to connect says hello, and the other is closed.
class NetJoiner : public NetRole
{
public:
    /// Every argument must outlive the joiner; the links it makes count into `traffic`.
    NetJoiner(const NetSettings& settings, asio::io_context& io, NetTraffic& traffic,
              Handshake& handshake, MatchConnection& match);
    ~NetJoiner() override;

    std::string start() override;
    void serve() override;

private:
    using Clock = std::chrono::steady_clock;

    void connect();
    void onResolved(const asio::error_code& error, asio::ip::tcp::resolver::results_type results,
                    unsigned which);
    void onConnected(const asio::error_code& error, unsigned which);
    void sayHello(asio::ip::tcp::socket socket);
    void hear(const Message& answer);
    void failedToConnect(const std::string& why, bool refused);
    /// Drops the attempt under way, whatever its step; its handlers that still come do nothing.
    void abandonAttempt();
    /// The direct way of the attempt under way failed: the attempt goes on through the relay
    /// while that can still come, or fails.
    void directFailed(const std::string& why, bool refused);
    bool isDueForRelay();
    void dialRelay();
    void onRelayed(const std::string& problem, asio::ip::tcp::socket socket, unsigned which);
    bool isDueToRetry() const;
    std::string shownAddress() const;

    const NetSettings& settings;
    asio::io_context& io;
    NetTraffic& traffic;
    Handshake& handshake;
    MatchConnection& match;
    asio::ip::tcp::resolver resolver;
    /// The socket whose TCP connect is pending.
    std::shared_ptr<asio::ip::tcp::socket> dialing;
    /// The connection waiting for the host's welcome.
    std::shared_ptr<NetLink> joining;
    /// Whether an attempt is under way: resolving, connecting or waiting for the welcome.
    bool connecting = false;
    /// Counts the attempts, so that the handlers of an abandoned one know it.
    unsigned attempt = 0;
    /// When the attempt under way started, and its TCP connect.
    Clock::time_point lastTry = Clock::now();
    Clock::time_point dialedAt = Clock::now();
    /// The relay's token, derived off the loop; the attempt's way through the relay, the last
    /// attempt it was dialed for, and why the attempt's direct way failed, if it has.
    std::unique_ptr<RelayTokenMaker> relayToken;
    std::unique_ptr<RelayDial> throughRelay;
    unsigned relayDialedFor = 0;
    std::string directFailure;
};
