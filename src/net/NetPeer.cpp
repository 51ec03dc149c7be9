#include "net/NetPeer.hpp"

#include "net/Handshake.hpp"
#include "net/MatchConnection.hpp"
#include "net/NetHost.hpp"
#include "net/NetJoiner.hpp"
#include "net/NetOpening.hpp"
#include "net/PortMapping.hpp"
#include "net/SessionKey.hpp"

#include <asio.hpp>
#include <iostream>
#include <utility>

namespace
{
/// Whether a host on `address` can be reached from outside the machine, so that mapping its
/// port on the router is worth asking for: every address, or one that is not loopback.
bool reachableFromOutside(const NetAddress& address)
{
    if (address.host.empty())
        return true;
    asio::error_code error;
    const asio::ip::address parsed = asio::ip::make_address(address.host, error);
    return !error && !parsed.is_loopback();
}
} // namespace

/// The parts of a peer, in the order they must be made: the role and the match's connection
/// hold sockets and links, so they go before the io_context, and the traffic their handlers
/// count into outlives it.
class NetPeer::Impl
{
public:
    explicit Impl(NetSettings wanted)
        : settings(std::move(wanted)), handshake(settings), match(settings.rejoinSeconds),
          key(std::make_shared<SessionKey>(settings.code))
    {
        if (settings.hosting)
            role = std::make_unique<NetHost>(settings, io, counted, handshake, match, key);
        else
            role = std::make_unique<NetJoiner>(settings, io, counted, handshake, match, key);
    }

    NetSettings settings;
    Handshake handshake;
    NetTraffic counted;
    asio::io_context io;
    MatchConnection match;
    /// The match's key, held by the role's links too, and cleared when the last of them goes.
    std::shared_ptr<SessionKey> key;
    std::unique_ptr<NetRole> role;
    /// Asked for once the host listens.
    std::unique_ptr<PortMapping> mapping;
    /// The router's mapped address as the invite last had it.
    std::optional<std::string> invitedMapping;
    std::string invite;
};

NetPeer::NetPeer(NetSettings settings) : impl(std::make_unique<Impl>(std::move(settings))) {}

NetPeer::~NetPeer() = default;

std::string NetPeer::start()
{
    std::string problem = impl->role->start();
    const NetSettings& settings = impl->settings;
    if (problem.empty() && settings.hosting && settings.mapPort &&
        reachableFromOutside(settings.address))
        impl->mapping = std::make_unique<PortMapping>(impl->role->port());
    return problem;
}

std::deque<NetEvent> NetPeer::poll()
{
    impl->match.flush();
    impl->io.restart();
    impl->io.poll();
    impl->role->serve();
    impl->match.serve();
    // A joiner whose match is over takes no connection back: its key goes at once. The host
    // keeps its own to tell newcomers that the match is over, until the peer goes.
    if (!impl->settings.hosting && impl->match.isFinished())
        impl->key->forget();
    if (impl->mapping)
        if (std::optional<std::string> report = impl->mapping->takeReport())
            std::cout << *report << std::endl;
    // The router's mapped address leads the invite once it is known; the invite is printed
    // again when that changes it.
    if (impl->mapping)
        if (std::optional<std::string> mapped = impl->mapping->externalAddress();
            mapped != impl->invitedMapping)
        {
            impl->invitedMapping = mapped;
            showHostInvite(*this,
                           mapped ? std::vector<std::string>{*mapped} : std::vector<std::string>{},
                           shownRelay(impl->settings));
        }
    return impl->match.takeEvents();
}

void NetPeer::setStreamLength(std::function<std::uint64_t()> streamLength)
{
    impl->handshake.setStreamLength(std::move(streamLength));
}

void NetPeer::breakOff(const std::string& why)
{
    impl->match.breakOff(why);
}

void NetPeer::leave(const std::string& text, const std::string& why)
{
    impl->match.leave(text, why);
}

bool NetPeer::isLeaving() const
{
    return impl->match.isLeaving();
}

void NetPeer::send(const Message& message)
{
    impl->match.send(message);
}

void NetPeer::flush()
{
    impl->match.flush();
}

bool NetPeer::sendsWithoutDelay() const
{
    return impl->match.sendsWithoutDelay();
}

bool NetPeer::isConnected() const
{
    return impl->match.isConnected();
}

const NetSettings& NetPeer::settings() const
{
    return impl->settings;
}

NetTraffic NetPeer::traffic() const
{
    return impl->counted;
}

std::uint16_t NetPeer::port() const
{
    return impl->role->port();
}

const std::string& NetPeer::invite() const
{
    return impl->invite;
}

void NetPeer::setInvite(std::string link)
{
    impl->invite = std::move(link);
}

std::optional<double> NetPeer::secondsLost() const
{
    return impl->match.secondsLost();
}

std::optional<std::string> NetPeer::mappedAddress() const
{
    if (!impl->mapping)
        return std::nullopt;
    return impl->mapping->externalAddress();
}
