#pragma once

#include "net/NetRole.hpp"

#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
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

/// The host's side: listens (on IPv6 and IPv4 where the system allows, or on the one address
/// given), and gives each newcomer kHandshakeSeconds to say hello. One whose hello the handshake
/// welcomes becomes the match's connection; after kMostWrongCodes wrong codes it stops
/// accepting players; its salt is drawn and its key made at the start. With a relay set, it also
/// keeps one connection waiting there, under the token of its code; the stream the relay glues to
/// it is taken as a newcomer like any other, and a new connection waits there after every pairing
/// or loss.
class NetHost : public NetRole
{
public:
    /// Every argument must outlive the host; the links it makes count into `traffic`.
    NetHost(const NetSettings& settings, asio::io_context& io, NetTraffic& traffic,
            Handshake& handshake, MatchConnection& match, std::shared_ptr<SessionKey> key);
    ~NetHost() override;

    std::string start() override;
    void serve() override;
    std::uint16_t port() const override { return listeningPort; }

private:
    std::string openAcceptor(const asio::ip::tcp::endpoint& endpoint);
    void acceptNext();
    void onAccepted(const asio::error_code& error, asio::ip::tcp::socket socket);
    /// Returns whether `link` was welcomed.
    bool answer(const std::shared_ptr<NetLink>& link, const Message& hello);
    /// Says and counts why the first sealed message of `link`, now closed, was refused.
    void refusedOpening(const NetLink& link);
    void stopAccepting();
    /// Keeps a connection waiting at the relay, once the token is ready, and again a while after
    /// the relay could not be reached.
    void serveRelay();
    void onRelayed(const std::string& problem, asio::ip::tcp::socket socket);

    const NetSettings& settings;
    asio::io_context& io;
    NetTraffic& traffic;
    Handshake& handshake;
    MatchConnection& match;
    /// The match's key, which every link of this side seals with.
    std::shared_ptr<SessionKey> key;
    std::vector<asio::ip::tcp::acceptor> acceptors;
    std::uint16_t listeningPort = 0;
    bool accepting = true;
    /// The connections that have not said hello yet.
    std::vector<std::shared_ptr<NetLink>> pending;
    /// The relay's token, derived off the loop, and the connection waiting at the relay.
    std::unique_ptr<RelayTokenMaker> relayToken;
    std::unique_ptr<RelayDial> atRelay;
    /// When the relay last could not be reached, and whether that has been said since it last
    /// could.
    std::optional<std::chrono::steady_clock::time_point> relayFailed;
    bool relayFailureSaid = false;
    /// Whether the host has said that its key could not be made.
    bool keyFailureSaid = false;
};
