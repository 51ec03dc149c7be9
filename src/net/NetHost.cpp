/*
 * Takes newcomers by two routes, a listening socket and a relay, that both end in one list of
 * pending links. The asio handlers only add to that list; serve(), meant to be called again and
 * again after start(), takes the hellos, passes a welcomed link to the match and drops closed
 * ones. Too many wrong codes clear the accepting flag, which shuts both routes and is not set
 * again.
 */
#include "net/NetHost.hpp"

#include "common/Printable.hpp"
#include "net/Handshake.hpp"
#include "net/MatchConnection.hpp"
#include "net/NetLink.hpp"
#include "net/NetPeer.hpp"
#include "net/RelayDial.hpp"
#include "net/RelayToken.hpp"
#include "net/SecondsSince.hpp"
#include "net/SessionKey.hpp"

#include <iostream>
#include <optional>
#include <utility>

using asio::ip::tcp;

namespace
{
/// Seconds between a host's tries to reach a relay that could not be reached.
constexpr double kRelayRetrySeconds = 5.0;
} // namespace

NetHost::NetHost(const NetSettings& settings, asio::io_context& io, NetTraffic& traffic,
                 Handshake& handshake, MatchConnection& match, std::shared_ptr<SessionKey> key)
    : settings(settings), io(io), traffic(traffic), handshake(handshake), match(match),
      key(std::move(key))
{
}

// A welcomed link has left `pending` for the match, so only links still without a welcome are
// closed here.
NetHost::~NetHost()
{
    atRelay.reset();
    for (auto& link : pending)
        link->close("closing");
    asio::error_code ignored;
    for (auto& acceptor : acceptors)
        acceptor.close(ignored);
}

std::string NetHost::start()
{
    std::vector<tcp::endpoint> wanted;
    asio::error_code error;
    if (settings.address.host.empty())
    {
        // Every address: IPv6 taking IPv4 too where the system allows, else IPv4 alone.
        wanted.emplace_back(tcp::v6(), settings.address.port);
    }
    else
    {
        // make_address reads literal addresses only and looks nothing up, so a host name ends here
        // with an error.
        const asio::ip::address address = asio::ip::make_address(settings.address.host, error);
        if (error)
            return "velmora: cannot listen on " + printable(settings.address.host) + ": " +
                   error.message();
        wanted.emplace_back(address, settings.address.port);
    }
    std::string problem = openAcceptor(wanted.front());
    // Only the every-address case falls back to IPv4, and a failure then reports the reason of
    // this second try.
    if (!problem.empty() && settings.address.host.empty())
        problem = openAcceptor(tcp::endpoint(tcp::v4(), settings.address.port));
    if (problem.empty())
        key->drawSalt();
    if (problem.empty() && settings.relay)
        relayToken = std::make_unique<RelayTokenMaker>(settings.code);
    return problem;
}

void NetHost::serve()
{
    // Without its key, a host can seal nothing: every newcomer is closed at its first line.
    if (!keyFailureSaid && key->state() == SessionKey::State::Failed)
    {
        keyFailureSaid = true;
        std::cout << "Cannot take players: the match's key could not be made" << std::endl;
    }
    serveRelay();
    for (auto it = pending.begin(); it != pending.end();)
    {
        NetLink& link = **it;
        bool welcomed = false;
        // The hello is asked for before the deadline is checked, so one that take() yields is
        // answered even if the time has just run out.
        if (std::optional<Message> hello = link.take())
            welcomed = answer(*it, *hello);
        else if (!link.isDone() && link.secondsOpen() > kHandshakeSeconds)
            link.close("no hello in time");
        // A closed link is judged and erased in the same pass, so its wrong code counts once.
        if (link.isDone())
            refusedOpening(link);
        if (link.isDone() || welcomed)
            it = pending.erase(it);
        else
            ++it;
    }
}

std::string NetHost::openAcceptor(const tcp::endpoint& endpoint)
{
    acceptors.clear();
    asio::error_code error;
    tcp::acceptor acceptor(io);
    acceptor.open(endpoint.protocol(), error);
    // This has to precede bind(). If the system refuses it, `error` skips the steps below and
    // start() goes on to IPv4 alone.
    if (!error && endpoint.protocol() == tcp::v6() && settings.address.host.empty())
        acceptor.set_option(asio::ip::v6_only(false), error);
    if (!error)
        acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error)
        acceptor.bind(endpoint, error);
    if (!error)
        acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error)
        return "velmora: cannot listen on port " + std::to_string(endpoint.port()) + ": " +
               error.message();
    // With port 0 the system picks the port, so the real one is read back from the bound socket.
    listeningPort = acceptor.local_endpoint(error).port();
    // acceptNext() works on acceptors.front(), so the acceptor must be stored before the first
    // accept starts.
    acceptors.push_back(std::move(acceptor));
    acceptNext();
    return {};
}

void NetHost::acceptNext()
{
    acceptors.front().async_accept([this](const asio::error_code& error, tcp::socket socket)
                                   { onAccepted(error, std::move(socket)); });
}

void NetHost::onAccepted(const asio::error_code& error, tcp::socket socket)
{
    if (error == asio::error::operation_aborted)
        return;
    if (!error && accepting)
    {
        auto link = std::make_shared<NetLink>(std::move(socket), traffic, key, true);
        link->startReading();
        pending.push_back(link);
    }
    // One async_accept yields one connection. It is started again after an error too, so a single
    // failed accept does not end the listening.
    if (accepting)
        acceptNext();
}

bool NetHost::answer(const std::shared_ptr<NetLink>& link, const Message& hello)
{
    switch (handshake.answerHello(*link, hello, match.isConnected(), match.isFinished(),
                                  match.theirName()))
    {
    case HelloAnswer::Welcomed:
        match.connected(link, hello.name, settings.rules, hello.index);
        return true;
    case HelloAnswer::Refused:
        return false;
    }
    return false;
}

void NetHost::refusedOpening(const NetLink& link)
{
    switch (link.opening())
    {
    case NetLink::Opening::WrongKey:
        handshake.wrongCode();
        // Links already pending can bring more wrong codes after the limit; testing `accepting`
        // keeps the stop and its line to one time.
        if (accepting && handshake.wrongCodes() >= kMostWrongCodes)
            stopAccepting();
        break;
    case NetLink::Opening::Replayed:
        std::cout << "Refused a player: a replayed connection" << std::endl;
        break;
    case NetLink::Opening::Fine:
        break;
    }
}

// Runs inside serve()'s loop over `pending`, by way of refusedOpening(), so it must leave that
// list alone: changing it would invalidate the loop's iterator.
void NetHost::stopAccepting()
{
    accepting = false;
    atRelay.reset();
    asio::error_code ignored;
    for (auto& acceptor : acceptors)
        acceptor.close(ignored);
    std::cout << kMostWrongCodes << " wrong codes: no longer accepting players" << std::endl;
}

void NetHost::serveRelay()
{
    if (!relayToken || atRelay || !accepting || !relayToken->ready())
        return;
    if (!relayToken->token())
    {
        if (!relayFailureSaid)
            std::cout << "Cannot use the relay: its token could not be made; hosting directly"
                      << std::endl;
        relayFailureSaid = true;
        return;
    }
    // A failure at second 10 holds back the calls until second 15, when the next one dials again.
    // After a pairing `relayFailed` is empty, so the next dial does not wait.
    if (relayFailed && secondsSince(*relayFailed) < kRelayRetrySeconds)
        return;
    atRelay = std::make_unique<RelayDial>(io, *settings.relay, *relayToken->token(),
                                          [this](const std::string& problem, tcp::socket socket)
                                          { onRelayed(problem, std::move(socket)); });
}

void NetHost::onRelayed(const std::string& problem, tcp::socket socket)
{
    atRelay.reset();
    if (!problem.empty())
    {
        relayFailed = std::chrono::steady_clock::now();
        if (!relayFailureSaid)
        {
            // The problem begins a sentence of its own here.
            std::string line = problem + "; hosting directly";
            line.front() = 'C';
            std::cout << line << std::endl;
        }
        relayFailureSaid = true;
        return;
    }
    // A pairing shows the relay works again, so a later failure counts as new and is said once
    // more.
    relayFailed.reset();
    relayFailureSaid = false;
    if (!accepting)
        return;
    // The relay has glued a newcomer's connection to this one: from here it is as if accepted.
    auto link = std::make_shared<NetLink>(std::move(socket), traffic, key, true);
    link->startReading();
    pending.push_back(link);
}
