// One side of the router test, run inside a network namespace by `ip netns exec`:
//   velmora-netns-peer host PORT CODE [LEASE]
//                                         listens on every address with the port mapped on the
//                                         router, prints what the host prints, "Connected: NAME"
//                                         when the joiner is in, and ends when its standard input
//                                         closes, printing "Closed" once the mapping is removed;
//                                         with LEASE, the mapping is the test's own, for LEASE
//                                         seconds at a time;
//   velmora-netns-peer join IP:PORT CODE  connects and prints "Connected: NAME", or "Ended: WHY"
//                                         when it cannot within kJoinSeconds.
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

int host(const std::string& port, const std::string& code, int leaseSeconds)
{
    NetSettings settings = sideSettings(true, code);
    settings.address = NetAddress{"", static_cast<std::uint16_t>(std::stoi(port))};
    settings.mapPort = leaseSeconds == 0;
    {
        NetPeer peer(settings);
        if (const std::string problem = peer.start(); !problem.empty())
        {
            std::cout << problem << std::endl;
            return 1;
        }
        std::cout << "Listening" << std::endl;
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
    const std::string::size_type colon = address.rfind(':');
    settings.address = NetAddress{address.substr(0, colon),
                                  static_cast<std::uint16_t>(std::stoi(address.substr(colon + 1)))};
    NetPeer peer(settings);
    if (const std::string problem = peer.start(); !problem.empty())
    {
        std::cout << "Ended: " << problem << std::endl;
        return 1;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kJoinSeconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (report(peer))
            return 1;
        if (peer.isConnected())
            return 0;
        usleep(kPassMilliseconds * 1000);
    }
    std::cout << "Ended: no connection in time" << std::endl;
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc >= 4 ? argv[1] : "";
    if (mode == "host" && argc <= 5)
        return host(argv[2], argv[3], argc == 5 ? std::stoi(argv[4]) : 0);
    if (mode == "join")
        return join(argv[2], argv[3]);
    std::cerr << "usage: velmora-netns-peer host PORT CODE [LEASE] | join IP:PORT CODE"
              << std::endl;
    return 2;
}
