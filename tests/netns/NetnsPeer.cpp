// One side of the router test, run inside a network namespace by `ip netns exec`:
//   velmora-netns-peer host PORT CODE [LEASE] [--relay IP:PORT]
//                                         listens on every address with the port mapped on the
//                                         router, prints what the host prints, "Connected: NAME"
//                                         when the joiner is in, and ends when its standard input
//                                         closes, printing "Closed" once the mapping is removed;
//                                         with LEASE, the mapping is the test's own, for LEASE
//                                         seconds at a time; with a relay, it keeps a connection
//                                         waiting there and prints its invite first, as the game
//                                         does;
//   velmora-netns-peer join IP:PORT CODE | join INVITE
//                                         connects, by the invite's ways when given one, and
//                                         prints "Connected: NAME", or "Ended: WHY" when it cannot
//                                         within kJoinSeconds; once in, it stays until its
//                                         standard input closes.
#include "net/Invite.hpp"
#include "net/NetAddress.hpp"
#include "net/NetOpening.hpp"
#include "net/NetPeer.hpp"
#include "net/PortMapping.hpp"

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace
{
constexpr double kJoinSeconds = 8.0;
constexpr int kPassMilliseconds = 20;

NetSettings sideSettings(bool hosting, const std::string& code)
{
    NetSettings settings;
    settings.hosting = hosting;
    settings.code = code;
    settings.name = hosting ? "Host" : "Joiner";
    settings.rules = "race";
    settings.version = "1.0.0";
    settings.fingerprint = 1;
    return settings;
}

/// Whether standard input is closed, waiting one pass for it.
bool inputClosed()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, kPassMilliseconds) <= 0)
        return false;
    char byte = 0;
    return ::read(STDIN_FILENO, &byte, 1) <= 0;
}

/// Prints the events of one pass; returns whether the match's connection ended.
bool report(NetPeer& peer)
{
    bool ended = false;
    for (const NetEvent& event : peer.poll())
    {
        if (event.kind == NetEvent::Kind::Connected)
            std::cout << "Connected: " << event.name << std::endl;
        if (event.kind == NetEvent::Kind::Ended)
        {
            std::cout << "Ended: " << event.text << std::endl;
            ended = true;
        }
    }
    return ended;
}

int host(const std::string& port, const std::string& code, int leaseSeconds,
         const std::optional<NetAddress>& relay)
{
    NetSettings settings = sideSettings(true, code);
    settings.address = NetAddress{"", static_cast<std::uint16_t>(std::stoi(port))};
    settings.mapPort = leaseSeconds == 0;
    settings.relay = relay;
    {
        NetPeer peer(settings);
        if (const std::string problem = peer.start(); !problem.empty())
        {
            std::cout << problem << std::endl;
            return 1;
        }
        std::cout << "Listening" << std::endl;
        if (relay)
            showHostInvite(peer, {}, shownRelay(settings), true);
        std::unique_ptr<PortMapping> mapping;
        if (leaseSeconds > 0)
            mapping = std::make_unique<PortMapping>(peer.port(), leaseSeconds);
        while (!inputClosed())
        {
            report(peer);
            if (mapping)
                if (std::optional<std::string> line = mapping->takeReport())
                    std::cout << *line << std::endl;
        }
    }
    std::cout << "Closed" << std::endl;
    return 0;
}

int join(const std::string& address, const std::string& code)
{
    NetSettings settings = sideSettings(false, code);
    if (isInviteLink(address))
    {
        Invite invite;
        if (const std::string problem = readInvite(address, invite); !problem.empty())
        {
            std::cout << "Ended: " << problem << std::endl;
            return 1;
        }
        settings.code = invite.code;
        settings.address = invite.addresses.empty() ? NetAddress{} : invite.addresses.front();
        settings.candidates = invite.addresses;
        settings.relay = invite.relay;
    }
    else if (const std::string problem = parseJoinAddress(address, settings.address);
             !problem.empty())
    {
        std::cout << "Ended: " << problem << std::endl;
        return 1;
    }
    NetPeer peer(settings);
    if (const std::string problem = peer.start(); !problem.empty())
    {
        std::cout << "Ended: " << problem << std::endl;
        return 1;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kJoinSeconds);
    while (!peer.isConnected())
    {
        if (report(peer))
            return 1;
        if (std::chrono::steady_clock::now() > deadline)
        {
            std::cout << "Ended: no connection in time" << std::endl;
            return 1;
        }
        usleep(kPassMilliseconds * 1000);
    }
    // The match's connection stays, pings and all, until the test is done with it.
    while (!inputClosed())
        if (report(peer))
            return 1;
    return 0;
}

/// Reads a host's arguments after PORT and CODE: [LEASE] [--relay IP:PORT]. Returns whether
/// they are good.
bool hostOptions(int argc, char** argv, int& leaseSeconds, std::optional<NetAddress>& relay)
{
    for (int i = 4; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--relay" && i + 1 < argc)
        {
            NetAddress address;
            if (!parseJoinAddress(argv[++i], address).empty())
                return false;
            relay = address;
        }
        else if (!argument.empty() && argument.find_first_not_of("0123456789") == std::string::npos)
            leaseSeconds = std::stoi(argument);
        else
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc >= 3 ? argv[1] : "";
    int leaseSeconds = 0;
    std::optional<NetAddress> relay;
    if (mode == "host" && argc >= 4 && hostOptions(argc, argv, leaseSeconds, relay))
        return host(argv[2], argv[3], leaseSeconds, relay);
    if (mode == "join" && (argc == 4 || (argc == 3 && isInviteLink(argv[2]))))
        return join(argv[2], argc == 4 ? argv[3] : "");
    std::cerr << "usage: velmora-netns-peer host PORT CODE [LEASE] [--relay IP:PORT] | join "
                 "IP:PORT CODE | join INVITE"
              << std::endl;
    return 2;
}
