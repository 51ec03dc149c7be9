#pragma once

#include "net/NetRole.hpp"

#include <asio.hpp>
#include <chrono>
#include <memory>
#include <string>

class Handshake;
class MatchConnection;
class NetLink;
struct Message;
struct NetSettings;
struct NetTraffic;

/// The joiner's side: resolves the host's name, connects, says hello and waits for the welcome,
/// the whole attempt within kHandshakeSeconds. Before the first welcome any failure ends it;
/// after a loss it starts an attempt every kRetrySeconds, giving up a connect still pending by
/// then, until the match's connection is back or its time is up, unless the host refuses the
/// connection, having gone. Once the match has ended, an attempt still pending is dropped.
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
};
