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

bool isIpv6(const NetAddress& address)
{
    return address.host.find(':') != std::string::npos;
}

/// The host's addresses of `settings` that can be dialed: a join through the relay alone has an
/// address with no host.
std::vector<NetAddress> directAddresses(const NetSettings& settings)
{
    std::vector<NetAddress> addresses = settings.candidates.empty()
                                            ? std::vector<NetAddress>{settings.address}
                                            : settings.candidates;
    addresses.erase(std::remove_if(addresses.begin(), addresses.end(),
                                   [](const NetAddress& each) { return each.host.empty(); }),
                    addresses.end());
    std::stable_partition(addresses.begin(), addresses.end(), isIpv6);
    return addresses;
}
} // namespace

NetJoiner::NetJoiner(const NetSettings& settings, asio::io_context& io, NetTraffic& traffic,
                     Handshake& handshake, MatchConnection& match, std::shared_ptr<SessionKey> key)
    : settings(settings), io(io), traffic(traffic), handshake(handshake), match(match),
      key(std::move(key)), addresses(directAddresses(settings))
{
}

NetJoiner::~NetJoiner()
{
    abandonAttempt();
}

std::string NetJoiner::start()
{
    if (addresses.empty() && !settings.relay)
        return "no address of the host to connect to";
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
    for (std::size_t i = 0; connecting && i < ways.size(); ++i)
    {
        Way& way = ways[i];
        if (way.step != Way::Step::Greeting)
            continue;
        if (std::optional<Message> answer = way.joining->take())
            hear(i, *answer);
        else if (way.joining->isDone())
            closedWhileGreeting(i);
    }
    if (!connecting)
    {
        if (isDueToRetry())
            connect();
        return;
    }
    startDueWays();
    // The whole attempt, from resolving the names to the welcome, has one deadline.
    if (secondsSince(lastTry) > kHandshakeSeconds)
    {
        const std::string why = unanswered();
        abandonAttempt();
        failedToConnect(
            why + " within " + std::to_string(static_cast<int>(kHandshakeSeconds)) + " s", false);
    }
    else if (isDialingTooLong())
    {
        // After a loss connects unanswered for a second give way to fresh ones, rather than
        // wait on the system's own tries, which come further and further apart.
        abandonAttempt();
        connect();
    }
}

void NetJoiner::connect()
{
    connecting = true;
    lastTry = Clock::now();
    ++attempt;
    ways.clear();
    directFailure.clear();
    for (std::size_t i = 0; i < addresses.size(); ++i)
    {
        Way way;
        way.address = addresses[i];
        way.startAfter = static_cast<double>(i) * kStaggerSeconds;
        ways.push_back(std::move(way));
    }
    // The relay is one more way, started about a second after the first whatever the addresses
    // before it: it goes through a server, so a direct way that answers by then wins.
    if (settings.relay)
    {
        Way way;
        way.throughRelay = true;
        way.startAfter = addresses.empty() ? 0.0 : kRelayAfterSeconds;
        ways.push_back(std::move(way));
    }
    startDueWays();
}

void NetJoiner::startDueWays()
{
    // A way starts once its time has come, or as soon as every way before it has failed.
    bool earlierAllFailed = true;
    for (std::size_t i = 0; i < ways.size(); ++i)
    {
        if (ways[i].step == Way::Step::Waiting &&
            (earlierAllFailed || secondsSince(lastTry) >= ways[i].startAfter))
            startWay(i);
        // A way that failed at once lets the next start now.
        if (i < ways.size() && ways[i].step != Way::Step::Failed)
            earlierAllFailed = false;
        if (!connecting)
            return;
    }
}

void NetJoiner::startWay(std::size_t index)
{
    Way& way = ways[index];
    if (way.throughRelay)
    {
        startRelayWay(index);
        return;
    }
    way.step = Way::Step::Resolving;
    way.resolver = std::make_unique<tcp::resolver>(io);
    const unsigned which = attempt;
    way.resolver->async_resolve(
        way.address.host, std::to_string(way.address.port),
        [this, which, index](const asio::error_code& error, tcp::resolver::results_type results)
        { onResolved(error, std::move(results), which, index); });
}

void NetJoiner::startRelayWay(std::size_t index)
{
    // The relay waits for its token, made off the loop; the ways before it go on meanwhile.
    if (!relayToken->ready())
        return;
    if (!relayToken->token())
    {
        wayFailed(index, "cannot use the relay: its token could not be made", false);
        return;
    }
    Way& way = ways[index];
    way.step = Way::Step::Relaying;
    way.relayDial = std::make_unique<RelayDial>(
        io, *settings.relay, *relayToken->token(),
        [this, which = attempt, index](const std::string& problem, tcp::socket socket)
        {
            if (which != attempt)
                return;
            if (!problem.empty())
                wayFailed(index, problem, false);
            else
                sayHello(index, std::move(socket));
        });
}

void NetJoiner::onResolved(const asio::error_code& error, tcp::resolver::results_type results,
                           unsigned which, std::size_t index)
{
    if (which != attempt)
        return;
    Way& way = ways[index];
    if (error)
    {
        wayFailed(index, "cannot find " + printable(way.address.host) + ": " + error.message(),
                  false);
        return;
    }
    auto socket = std::make_shared<tcp::socket>(io);
    way.step = Way::Step::Connecting;
    way.dialing = socket;
    way.dialedAt = Clock::now();
    // The handler holds the socket, which an abandoned attempt closes, until it has run.
    asio::async_connect(
        *socket, results,
        [this, which, index, socket](const asio::error_code& failure, const tcp::endpoint&)
        { onConnected(failure, which, index); });
}

void NetJoiner::onConnected(const asio::error_code& error, unsigned which, std::size_t index)
{
    if (which != attempt)
        return;
    Way& way = ways[index];
    std::shared_ptr<tcp::socket> socket = std::move(way.dialing);
    if (error)
    {
        wayFailed(index,
                  "cannot connect to " + shownNetAddress(way.address) + ": " + error.message(),
                  error == asio::error::connection_refused);
        return;
    }
    sayHello(index, std::move(*socket));
}

void NetJoiner::sayHello(std::size_t index, tcp::socket socket)
{
    Way& way = ways[index];
    way.step = Way::Step::Greeting;
    way.joining = std::make_shared<NetLink>(std::move(socket), traffic, key, false);
    way.joining->startReading();
    handshake.sayHello(*way.joining);
}

void NetJoiner::hear(std::size_t index, const Message& answer)
{
    Way& way = ways[index];
    const WelcomeHeard heard = handshake.hearAnswer(*way.joining, answer, match.wasEverConnected());
    switch (heard.outcome)
    {
    case WelcomeHeard::Outcome::Welcomed:
    {
        // The first welcome wins; the other ways are closed with the attempt.
        auto link = std::move(way.joining);
        abandonAttempt();
        match.connected(link, answer.name, answer.rules, answer.index);
        break;
    }
    case WelcomeHeard::Outcome::Ended:
        abandonAttempt();
        match.end(heard.why);
        break;
    case WelcomeHeard::Outcome::TryAgain:
        wayFailed(index, heard.why, false);
        break;
    }
}

void NetJoiner::closedWhileGreeting(std::size_t index)
{
    const NetLink& link = *ways[index].joining;
    switch (link.opening())
    {
    case NetLink::Opening::WrongKey:
        // The host's first sealed message does not open with our code's key: the host refuses
        // ours too. After a loss the key is the one that worked, so the path spoilt it.
        if (!match.wasEverConnected())
        {
            abandonAttempt();
            match.end("the host refused: wrong code");
            return;
        }
        wayFailed(index, link.closeReason(), false);
        return;
    case NetLink::Opening::Replayed:
        wayFailed(index, link.closeReason(), false);
        return;
    case NetLink::Opening::Fine:
        break;
    }
    wayFailed(index, "the host closed the connection: " + link.closeReason(), false);
}

void NetJoiner::wayFailed(std::size_t index, const std::string& why, bool refused)
{
    Way& way = ways[index];
    way.step = Way::Step::Failed;
    way.whyFailed = why;
    way.refused = refused;
    way.dialing.reset();
    way.joining.reset();
    way.relayDial.reset();
    if (!way.throughRelay)
        directFailure = why;
    const bool allFailed = std::all_of(
        ways.begin(), ways.end(), [](const Way& each) { return each.step == Way::Step::Failed; });
    if (!allFailed)
    {
        startDueWays();
        return;
    }
    const bool allRefused =
        std::all_of(ways.begin(), ways.end(), [](const Way& each) { return each.refused; });
    // With both kinds of way failed, the line says why each did.
    const bool bothKinds = !addresses.empty() && ways.back().throughRelay;
    const std::string whyAll = bothKinds ? directFailure + "; " + ways.back().whyFailed : why;
    abandonAttempt();
    failedToConnect(whyAll, allRefused);
}

void NetJoiner::failedToConnect(const std::string& why, bool refused)
{
    connecting = false;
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
    asio::error_code ignored;
    for (Way& way : ways)
    {
        if (way.resolver)
            way.resolver->cancel();
        if (way.dialing)
            way.dialing->close(ignored);
        if (way.joining)
            way.joining->close("given up");
        way.relayDial.reset();
    }
    ways.clear();
}

bool NetJoiner::isDueToRetry() const
{
    // The wait runs from the loss or from the last try, whichever came later.
    const auto& lost = match.lostSince();
    return lost && !connecting && !match.isFinished() &&
           secondsSince(std::max(lastTry, *lost)) > kRetrySeconds;
}

bool NetJoiner::isDialingTooLong() const
{
    if (!match.lostSince())
        return false;
    bool dialing = false;
    for (const Way& way : ways)
    {
        // The relay's way is left out: restarting while it is still to come or under way would
        // give it no turn behind a silent direct address, so it holds the attempt until it fails.
        if (way.throughRelay)
        {
            if (way.step != Way::Step::Failed)
                return false;
        }
        else if (way.step == Way::Step::Connecting)
        {
            if (secondsSince(way.dialedAt) <= kRetrySeconds)
                return false;
            dialing = true;
        }
        else if (way.step != Way::Step::Failed)
            return false;
    }
    return dialing;
}

std::string NetJoiner::shownAddress() const
{
    if (addresses.empty())
        return "the relay " + shownNetAddress(*settings.relay);
    const std::string first = shownNetAddress(addresses.front());
    if (addresses.size() == 1)
        return first;
    return first + " or " + std::to_string(addresses.size() - 1) +
           (addresses.size() == 2 ? " other address" : " other addresses");
}

std::string NetJoiner::unanswered() const
{
    // When the relay is the only way left, the line says what became of it.
    const bool onlyRelayLeft =
        !ways.empty() && ways.back().throughRelay &&
        std::all_of(ways.begin(), ways.end() - 1,
                    [](const Way& each) { return each.step == Way::Step::Failed; });
    if (!onlyRelayLeft)
        return "no answer from " + shownAddress();
    const Way& relayWay = ways.back();
    if (relayWay.relayDial && relayWay.relayDial->isWaiting())
        return "no host with this code came to the relay " + shownNetAddress(*settings.relay);
    return "no answer from the relay " + shownNetAddress(*settings.relay);
}
