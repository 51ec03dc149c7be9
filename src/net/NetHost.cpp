#include "net/NetHost.hpp"

#include "common/Printable.hpp"
#include "net/Handshake.hpp"
#include "net/MatchConnection.hpp"
#include "net/NetLink.hpp"
#include "net/NetPeer.hpp"

#include <iostream>
#include <optional>
#include <utility>

using asio::ip::tcp;

NetHost::NetHost(const NetSettings& settings, asio::io_context& io, NetTraffic& traffic,
                 Handshake& handshake, MatchConnection& match)
    : settings(settings), io(io), traffic(traffic), handshake(handshake), match(match)
{
}

NetHost::~NetHost()
{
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
        const asio::ip::address address = asio::ip::make_address(settings.address.host, error);
        if (error)
            return "velmora: cannot listen on " + printable(settings.address.host) + ": " +
                   error.message();
        wanted.emplace_back(address, settings.address.port);
    }
    std::string problem = openAcceptor(wanted.front());
    if (!problem.empty() && settings.address.host.empty())
        problem = openAcceptor(tcp::endpoint(tcp::v4(), settings.address.port));
    return problem;
}

void NetHost::serve()
{
    for (auto it = pending.begin(); it != pending.end();)
    {
        NetLink& link = **it;
        bool welcomed = false;
        if (std::optional<Message> hello = link.take())
            welcomed = answer(*it, *hello);
        else if (!link.isDone() && link.secondsOpen() > kHandshakeSeconds)
            link.close("no hello in time");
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
    listeningPort = acceptor.local_endpoint(error).port();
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
        auto link = std::make_shared<NetLink>(std::move(socket), traffic);
        link->startReading();
        pending.push_back(link);
    }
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
    case HelloAnswer::RefusedWrongCode:
        if (handshake.wrongCodes() >= kMostWrongCodes)
            stopAccepting();
        return false;
    case HelloAnswer::Refused:
        return false;
    }
    return false;
}

void NetHost::stopAccepting()
{
    accepting = false;
    asio::error_code ignored;
    for (auto& acceptor : acceptors)
        acceptor.close(ignored);
    std::cout << kMostWrongCodes << " wrong codes: no longer accepting players" << std::endl;
}
