#include "net/NetJoiner.hpp"

#include "common/Printable.hpp"
#include "net/Handshake.hpp"
#include "net/MatchConnection.hpp"
#include "net/NetLink.hpp"
#include "net/NetPeer.hpp"
#include "net/RelayDial.hpp"
#include "net/RelayToken.hpp"
#include "net/SecondsSince.hpp"

#include <algorithm>
#include <optional>
#include <utility>

using asio::ip::tcp;

namespace
{
/// Seconds between a joiner's attempts to connect again after a loss.
constexpr double kRetrySeconds = 1.0;
/// Seconds into an attempt after which it also tries the relay, if it has one.
constexpr double kRelayAfterSeconds = 1.0;
} // namespace

NetJoiner::NetJoiner(const NetSettings& settings, asio::io_context& io, NetTraffic& traffic,
                     Handshake& handshake, MatchConnection& match)
    : settings(settings), io(io), traffic(traffic), handshake(handshake), match(match), resolver(io)
{
}

NetJoiner::~NetJoiner()
{
    abandonAttempt();
}

std::string NetJoiner::start()
{
    if (settings.relay)
        relayToken = std::make_unique<RelayTokenMaker>(settings.code);
    connect();
    return {};
}

void NetJoiner::serve()
{
    // An ended match takes no one back: an attempt still under way goes unanswered.
    if (match.isFinished())
    {
        if (connecting)
            abandonAttempt();
        return;
    }
    if (joining)
    {
        if (std::optional<Message> answer = joining->take())
        {
            hear(*answer);
            return;
        }
        if (joining->isDone())
        {
            failedToConnect("the host closed the connection: " + joining->closeReason(), false);
            return;
        }
    }
    if (!connecting)
    {
        if (isDueToRetry())
            connect();
        return;
    }
    if (isDueForRelay())
        dialRelay();
    // The whole attempt, from resolving the name to the welcome, has one deadline.
    if (secondsSince(lastTry) > kHandshakeSeconds)
    {
        // Waiting at the relay in vain means no host came there with this code.
        const std::string unanswered =
            throughRelay && throughRelay->isWaiting() && !dialing
                ? "no host with this code came to the relay " + shownNetAddress(*settings.relay)
                : "no answer from " + shownAddress();
        abandonAttempt();
        failedToConnect(unanswered + " within " +
                            std::to_string(static_cast<int>(kHandshakeSeconds)) + " s",
                        false);
    }
    else if (dialing && !throughRelay && match.lostSince() &&
             secondsSince(dialedAt) > kRetrySeconds)
    {
        // After a loss a connect unanswered for a second gives way to a fresh one, rather than
        // wait on the system's own tries, which come further and further apart.
        abandonAttempt();
        connect();
    }
}

void NetJoiner::connect()
{
    connecting = true;
    lastTry = Clock::now();
    const unsigned which = ++attempt;
    // With only the relay's way in, serve() dials it.
    if (settings.address.host.empty())
        return;
    resolver.async_resolve(
        settings.address.host, std::to_string(settings.address.port),
        [this, which](const asio::error_code& error, tcp::resolver::results_type results)
        { onResolved(error, std::move(results), which); });
}

void NetJoiner::onResolved(const asio::error_code& error, tcp::resolver::results_type results,
                           unsigned which)
{
    if (which != attempt || joining)
        return;
    if (error)
    {
        directFailed("cannot find " + printable(settings.address.host) + ": " + error.message(),
                     false);
        return;
    }
    auto socket = std::make_shared<tcp::socket>(io);
    dialing = socket;
    dialedAt = Clock::now();
    // The handler holds the socket, which an abandoned attempt closes, until it has run.
    asio::async_connect(*socket, results,
                        [this, which, socket](const asio::error_code& failure, const tcp::endpoint&)
                        { onConnected(failure, which); });
}

void NetJoiner::onConnected(const asio::error_code& error, unsigned which)
{
    if (which != attempt || joining)
        return;
    std::shared_ptr<tcp::socket> socket = std::move(dialing);
    if (error)
    {
        directFailed("cannot connect to " + shownAddress() + ": " + error.message(),
                     error == asio::error::connection_refused);
        return;
    }
    // The direct way won: the relay is not needed in this attempt.
    throughRelay.reset();
    relayDialedFor = attempt;
    sayHello(std::move(*socket));
}

void NetJoiner::sayHello(tcp::socket socket)
{
    joining = std::make_shared<NetLink>(std::move(socket), traffic);
    joining->startReading();
    handshake.sayHello(*joining);
}

void NetJoiner::hear(const Message& answer)
{
    const WelcomeHeard heard = handshake.hearAnswer(*joining, answer, match.wasEverConnected());
    switch (heard.outcome)
    {
    case WelcomeHeard::Outcome::Welcomed:
    {
        auto link = joining;
        joining.reset();
        connecting = false;
        match.connected(link, answer.name, answer.rules, answer.index);
        break;
    }
    case WelcomeHeard::Outcome::Ended:
        match.end(heard.why);
        break;
    case WelcomeHeard::Outcome::TryAgain:
        failedToConnect(heard.why, false);
        break;
    }
}

void NetJoiner::failedToConnect(const std::string& why, bool refused)
{
    connecting = false;
    dialing.reset();
    joining.reset();
    throughRelay.reset();
    directFailure.clear();
    // Before the first connection any failure ends it; after a loss, a refused connection
    // means the host has gone, and anything else is tried again until the time is up.
    if (!match.wasEverConnected())
        match.end(why);
    else if (refused)
        match.end("the host has gone");
}

void NetJoiner::abandonAttempt()
{
    ++attempt;
    connecting = false;
    resolver.cancel();
    asio::error_code ignored;
    if (dialing)
        dialing->close(ignored);
    dialing.reset();
    if (joining)
        joining->close("given up");
    joining.reset();
    throughRelay.reset();
    directFailure.clear();
}

bool NetJoiner::isDueToRetry() const
{
    // The wait runs from the loss or from the last try, whichever came later.
    const auto& lost = match.lostSince();
    return lost && !connecting && !match.isFinished() &&
           secondsSince(std::max(lastTry, *lost)) > kRetrySeconds;
}

std::string NetJoiner::shownAddress() const
{
    if (settings.address.host.empty() && settings.relay)
        return "the relay " + shownNetAddress(*settings.relay);
    return shownNetAddress(settings.address);
}

void NetJoiner::directFailed(const std::string& why, bool refused)
{
    const bool relayToCome =
        relayToken && relayDialedFor != attempt && (!relayToken->ready() || relayToken->token());
    if (throughRelay || relayToCome)
        directFailure = why;
    else
        failedToConnect(why, refused);
}

bool NetJoiner::isDueForRelay()
{
    if (!relayToken || joining || relayDialedFor == attempt || !relayToken->ready() ||
        !relayToken->token())
        return false;
    return settings.address.host.empty() || !directFailure.empty() ||
           secondsSince(lastTry) > kRelayAfterSeconds;
}

void NetJoiner::dialRelay()
{
    relayDialedFor = attempt;
    const unsigned which = attempt;
    throughRelay =
        std::make_unique<RelayDial>(io, *settings.relay, *relayToken->token(),
                                    [this, which](const std::string& problem, tcp::socket socket)
                                    { onRelayed(problem, std::move(socket), which); });
}

void NetJoiner::onRelayed(const std::string& problem, tcp::socket socket, unsigned which)
{
    if (which != attempt || joining)
        return;
    throughRelay.reset();
    if (!problem.empty())
    {
        // The direct way may still come; else the attempt has failed both ways.
        if (settings.address.host.empty())
            failedToConnect(problem, false);
        else if (!directFailure.empty())
            failedToConnect(directFailure + "; " + problem, false);
        return;
    }
    // The relay's way won: the direct one under way is dropped.
    resolver.cancel();
    asio::error_code ignored;
    if (dialing)
        dialing->close(ignored);
    dialing.reset();
    sayHello(std::move(socket));
}
