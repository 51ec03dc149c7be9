#include "net/NetPeer.hpp"

#include "common/Printable.hpp"
#include "net/JoinCode.hpp"
#include "net/NetLink.hpp"
#include "net/SecondsSince.hpp"

#include <asio.hpp>
#include <cstdio>
#include <iostream>
#include <utility>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using asio::ip::tcp;

/// Seconds a new connection has to say hello, and a joiner to be welcomed.
constexpr double kHandshakeSeconds = 10.0;
/// What the host answers a player with the right code while its match's connection is live.
constexpr char kMatchOnRefusal[] = "a match is already on";
/// Seconds between a joiner's attempts to connect again after a loss.
constexpr double kRetrySeconds = 1.0;

/// `value` as 16 hexadecimal digits.
std::string hexText(std::uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

/// Why the other side's versions keep it from playing this one; empty when they agree.
std::string versionMismatch(const Message& theirs, const NetSettings& ours)
{
    if (theirs.protocol != kProtocolVersion)
        return "protocol version " + std::to_string(theirs.protocol) + " against ours, " +
               std::to_string(kProtocolVersion);
    if (theirs.version != ours.version)
        return "game version " + theirs.version + " against ours, " + ours.version;
    if (theirs.fingerprint != ours.fingerprint)
        return "physics fingerprint " + hexText(theirs.fingerprint) + " against ours, " +
               hexText(ours.fingerprint);
    return {};
}
} // namespace

class NetPeer::Impl
{
public:
    explicit Impl(NetSettings settings) : settings(std::move(settings)), resolver(io) {}

    ~Impl()
    {
        for (auto& link : pending)
            link->close("closing");
        if (current)
            current->close("closing");
        if (joining)
            joining->close("closing");
        asio::error_code ignored;
        for (auto& acceptor : acceptors)
            acceptor.close(ignored);
        resolver.cancel();
    }

    std::string start() { return settings.hosting ? listen() : (connect(), std::string()); }

    std::deque<NetEvent> poll()
    {
        io.restart();
        io.poll();
        if (settings.hosting)
            serveNewcomers();
        else
            followJoining();
        serveCurrent();
        watchLoss();
        std::deque<NetEvent> happened;
        happened.swap(events);
        return happened;
    }

    void send(const Message& message)
    {
        if (current)
            current->send(message);
    }

    void breakOff(const std::string& why)
    {
        // Broken off once: what arrived before is still read, and the loss comes after it.
        if (!current || current->isClosed())
            return;
        std::cout << "Broke off the connection: " << printable(why) << std::endl;
        current->close(why);
    }

    bool isConnected() const { return current != nullptr; }
    NetTraffic traffic() const { return counted; }
    std::uint16_t port() const { return listeningPort; }
    std::optional<double> secondsLost() const
    {
        if (!lostAt)
            return std::nullopt;
        return secondsSince(*lostAt);
    }

private:
    // The host.

    std::string listen()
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

    std::string openAcceptor(const tcp::endpoint& endpoint)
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

    void acceptNext()
    {
        acceptors.front().async_accept(
            [this](const asio::error_code& error, tcp::socket socket)
            {
                if (error == asio::error::operation_aborted)
                    return;
                if (!error && accepting)
                {
                    auto link = std::make_shared<NetLink>(std::move(socket), counted);
                    link->startReading();
                    pending.push_back(link);
                }
                if (accepting)
                    acceptNext();
            });
    }

    /// Newcomers must say hello with the right code and versions within the deadline; one who
    /// does while no match connection is live becomes the match's connection.
    void serveNewcomers()
    {
        for (auto it = pending.begin(); it != pending.end();)
        {
            NetLink& link = **it;
            if (std::optional<Message> hello = link.take())
                welcomeOrRefuse(*it, *hello);
            else if (!link.isDone() && link.secondsOpen() > kHandshakeSeconds)
                link.close("no hello in time");
            if (link.isDone() || *it == current)
                it = pending.erase(it);
            else
                ++it;
        }
    }

    void welcomeOrRefuse(const std::shared_ptr<NetLink>& link, const Message& hello)
    {
        if (hello.kind != MessageKind::Hello)
        {
            link->send(refuseMessage("expected hello"));
            link->close("no hello");
            return;
        }
        const std::string mismatch = versionMismatch(hello, settings);
        if (!mismatch.empty())
        {
            std::cout << "Refused a player: " << mismatch << std::endl;
            link->send(refuseMessage("different " + mismatch));
            link->close("refused");
            return;
        }
        if (!joinCodesMatch(hello.code, settings.code))
        {
            ++wrongCodes;
            std::cout << "Refused a player: wrong code (" << wrongCodes << " of " << kMostWrongCodes
                      << ")" << std::endl;
            link->send(refuseMessage("wrong code"));
            link->close("refused");
            if (wrongCodes >= kMostWrongCodes)
                stopAccepting();
            return;
        }
        if (current)
        {
            std::cout << "Refused a player: a match is on" << std::endl;
            link->send(refuseMessage(kMatchOnRefusal));
            link->close("refused");
            return;
        }
        link->send(welcomeMessage(kProtocolVersion, settings.version, settings.fingerprint,
                                  settings.rules, streamLength(), settings.name));
        connected(link, hello.name, settings.rules, hello.index);
    }

    void stopAccepting()
    {
        accepting = false;
        asio::error_code ignored;
        for (auto& acceptor : acceptors)
            acceptor.close(ignored);
        std::cout << kMostWrongCodes << " wrong codes: no longer accepting players" << std::endl;
    }

    // The joiner.

    void connect()
    {
        connecting = true;
        lastTry = Clock::now();
        resolver.async_resolve(
            settings.address.host, std::to_string(settings.address.port),
            [this](const asio::error_code& error, tcp::resolver::results_type results)
            {
                if (error == asio::error::operation_aborted)
                    return;
                if (error)
                {
                    failedToConnect("cannot find " + printable(settings.address.host) + ": " +
                                        error.message(),
                                    false);
                    return;
                }
                auto socket = std::make_shared<tcp::socket>(io);
                asio::async_connect(
                    *socket, results,
                    [this, socket](const asio::error_code& failure, const tcp::endpoint&)
                    {
                        if (failure == asio::error::operation_aborted)
                            return;
                        if (failure)
                        {
                            failedToConnect("cannot connect to " + shownAddress() + ": " +
                                                failure.message(),
                                            failure == asio::error::connection_refused);
                            return;
                        }
                        sayHello(std::move(*socket));
                    });
            });
    }

    void sayHello(tcp::socket socket)
    {
        joining = std::make_shared<NetLink>(std::move(socket), counted);
        joining->startReading();
        joining->send(helloMessage(kProtocolVersion, settings.version, settings.fingerprint,
                                   settings.code, streamLength(), settings.name));
    }

    void failedToConnect(const std::string& why, bool refused)
    {
        connecting = false;
        joining.reset();
        // Before the first connection any failure ends it; after a loss, a refused connection
        // means the host has gone, and anything else is tried again until the time is up.
        if (!everConnected)
            end(why);
        else if (refused)
            end("the host has gone");
    }

    void followJoining()
    {
        if (!joining)
        {
            if (lostAt && !connecting && !finished && secondsSince(lastTry) > kRetrySeconds)
                connect();
            return;
        }
        if (std::optional<Message> answer = joining->take())
        {
            if (answer->kind == MessageKind::Welcome)
            {
                const std::string mismatch = versionMismatch(*answer, settings);
                if (!mismatch.empty())
                {
                    joining->close("refused");
                    end("the host has a different " + mismatch);
                    return;
                }
                auto link = joining;
                joining.reset();
                connecting = false;
                connected(link, answer->name, answer->rules, answer->index);
            }
            else if (answer->kind == MessageKind::Refuse && everConnected &&
                     answer->text == kMatchOnRefusal)
            {
                // Coming back before the host has seen the old connection go: it will within
                // kSilenceSeconds, so this side tries again.
                joining->close("refused");
                failedToConnect("the host still holds the old connection", false);
            }
            else if (answer->kind == MessageKind::Refuse)
            {
                joining->close("refused");
                end("the host refused: " + printable(answer->text));
            }
            else
            {
                joining->close("no welcome");
                failedToConnect("the host did not welcome us", false);
            }
            return;
        }
        if (joining->isDone())
            failedToConnect("the host closed the connection: " + joining->closeReason(), false);
        else if (joining->secondsOpen() > kHandshakeSeconds)
        {
            joining->close("no welcome in time");
            failedToConnect("no answer from " + shownAddress() + " within " +
                                std::to_string(static_cast<int>(kHandshakeSeconds)) + " s",
                            false);
        }
    }

    std::string shownAddress() const { return shownNetAddress(settings.address); }

    // Both.

    void connected(const std::shared_ptr<NetLink>& link, const std::string& name,
                   const std::string& rules, std::uint64_t have)
    {
        current = link;
        everConnected = true;
        lostAt.reset();
        lastPing = Clock::now();
        NetEvent event;
        event.kind = NetEvent::Kind::Connected;
        event.name = name;
        event.rules = rules;
        event.have = have;
        events.push_back(event);
    }

    void serveCurrent()
    {
        if (!current)
            return;
        while (std::optional<Message> message = current->take())
        {
            if (message->kind == MessageKind::Ping)
                continue;
            if (message->kind == MessageKind::Hello || message->kind == MessageKind::Welcome ||
                message->kind == MessageKind::Refuse)
            {
                current->close("a " + std::string(nameOf(message->kind)) +
                               " message in the middle of a match");
                break;
            }
            NetEvent event;
            event.kind = NetEvent::Kind::Received;
            event.message = std::move(*message);
            events.push_back(std::move(event));
        }
        if (!current->isDone() && current->secondsSilent() > kSilenceSeconds)
            current->close("nothing received for " +
                           std::to_string(static_cast<int>(kSilenceSeconds)) + " s");
        if (current->isDone())
        {
            lose(current->closeReason());
            return;
        }
        if (secondsSince(lastPing) >= kPingSeconds)
        {
            lastPing = Clock::now();
            current->send(plainMessage(MessageKind::Ping));
        }
    }

    // Takes `why` by value: it is often the reason kept by the link let go of here.
    void lose(std::string why)
    {
        current.reset();
        lostAt = Clock::now();
        lastTry = Clock::now();
        NetEvent event;
        event.kind = NetEvent::Kind::Lost;
        event.text = std::move(why);
        events.push_back(event);
    }

    void watchLoss()
    {
        if (lostAt && !finished && secondsSince(*lostAt) > kRejoinSeconds)
            end("the other side did not come back within " +
                std::to_string(static_cast<int>(kRejoinSeconds)) + " s");
    }

    void end(const std::string& why)
    {
        if (finished)
            return;
        finished = true;
        lostAt.reset();
        if (current)
            current->close("ended");
        current.reset();
        NetEvent event;
        event.kind = NetEvent::Kind::Ended;
        event.text = why;
        events.push_back(event);
    }

public:
    NetSettings settings;
    std::function<std::uint64_t()> streamLength = [] { return std::uint64_t{0}; };

private:
    /// Before the io_context, so that it outlives every link's handlers.
    NetTraffic counted;
    asio::io_context io;
    std::vector<tcp::acceptor> acceptors;
    tcp::resolver resolver;
    std::uint16_t listeningPort = 0;
    bool accepting = true;
    int wrongCodes = 0;
    /// The host's connections that have not said hello yet.
    std::vector<std::shared_ptr<NetLink>> pending;
    /// The joiner's connection waiting for the host's welcome.
    std::shared_ptr<NetLink> joining;
    bool connecting = false;
    Clock::time_point lastTry = Clock::now();
    /// The match's connection, once welcomed.
    std::shared_ptr<NetLink> current;
    bool everConnected = false;
    bool finished = false;
    std::optional<Clock::time_point> lostAt;
    Clock::time_point lastPing = Clock::now();
    std::deque<NetEvent> events;
};

NetPeer::NetPeer(NetSettings settings) : impl(std::make_unique<Impl>(std::move(settings))) {}

void NetPeer::setStreamLength(std::function<std::uint64_t()> streamLength)
{
    impl->streamLength = std::move(streamLength);
}

void NetPeer::breakOff(const std::string& why)
{
    impl->breakOff(why);
}

const NetSettings& NetPeer::settings() const
{
    return impl->settings;
}

NetPeer::~NetPeer() = default;

std::string NetPeer::start()
{
    return impl->start();
}

std::deque<NetEvent> NetPeer::poll()
{
    return impl->poll();
}

void NetPeer::send(const Message& message)
{
    impl->send(message);
}

bool NetPeer::isConnected() const
{
    return impl->isConnected();
}

NetTraffic NetPeer::traffic() const
{
    return impl->traffic();
}

std::uint16_t NetPeer::port() const
{
    return impl->port();
}

std::optional<double> NetPeer::secondsLost() const
{
    return impl->secondsLost();
}
