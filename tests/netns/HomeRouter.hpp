#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

/// Which of miniupnpd's protocols a HomeRouter has on.
struct RouterProtocols
{
    bool upnp = true;
    bool natPmp = true;
    /// A port that the router's rules refuse to map, or 0.
    int refusedPort = 0;
    /// A port that another machine of the LAN holds mapped when the router starts, or 0.
    int takenPort = 0;
};

/// A home router in network namespaces named after this process, made by it and removed when it
/// goes, with the leftovers of earlier runs whose process is gone: a "router" namespace with
/// nftables masquerade between its LAN and WAN sides and a real miniupnpd (UPnP IGD and NAT-PMP) in
/// front of a "lan" namespace, and an "internet" namespace outside with a STUN responder, from
/// which miniupnpd learns its external address, and on demand a transit relay and a second router
/// for the joiner. Every address is in 198.18.0.0/15: the WAN side
/// 198.18.0.0/24, the LAN 198.19.0.0/24. Needs root and `ip netns`; throws std::runtime_error with
/// the reason otherwise.
class HomeRouter
{
public:
    /// The router's external address, and the host's address on the LAN.
    static constexpr char kExternalAddress[] = "198.18.0.1";
    static constexpr char kHostAddress[] = "198.19.0.2";
    /// The transit relay's address on the internet side, and the joiner's router's external
    /// address when it has one.
    static constexpr char kRelayAddress[] = "198.18.0.2";
    static constexpr char kJoinerExternalAddress[] = "198.18.1.1";

    explicit HomeRouter(RouterProtocols protocols = {});
    ~HomeRouter();
    HomeRouter(const HomeRouter&) = delete;
    HomeRouter& operator=(const HomeRouter&) = delete;

    /// Stops miniupnpd and waits for it to end.
    void stopDaemon();
    /// Starts a transit relay (twistd3 transitrelay) on the internet side and waits until it
    /// listens; returns its address, "IP:PORT".
    std::string startRelay();
    /// The relay's established connections, as `ss` lists them, one a line.
    std::string relayConnections() const;
    /// The established connections to the host's `port` on the LAN, as `ss` lists them.
    std::string hostConnections(int port) const;
    /// Puts a second home router, without UPnP or NAT-PMP, between the internet and a "lan2"
    /// namespace for the joiner: its WAN side 198.18.1.0/24, its LAN 198.19.1.0/24.
    void addJoinerRouter();
    /// The router's port forwarding rules as nftables lists them.
    std::string forwardingRules() const;
    /// The arguments that run `program` inside the namespace `side` ("lan", "net" or "lan2").
    std::vector<std::string> inside(const std::string& side,
                                    std::vector<std::string> program) const;
    /// What miniupnpd wrote so far.
    std::string daemonLog() const;

private:
    void build(const RouterProtocols& protocols);
    void startDaemon();
    /// Ends what runs in the namespaces, removes them (and so their links) and the folder.
    void removeAll();

    std::string folder;
    std::vector<pid_t> processes;
    pid_t daemon = -1;
};

/// A program started with its standard input and output on pipes, killed when it goes.
class PipedProcess
{
public:
    explicit PipedProcess(const std::vector<std::string>& arguments);
    ~PipedProcess();
    PipedProcess(const PipedProcess&) = delete;
    PipedProcess& operator=(const PipedProcess&) = delete;

    /// The next line of its standard output, or nothing when none came in `seconds`.
    std::optional<std::string> readLine(double seconds);
    /// Closes its standard input.
    void closeInput();
    /// Waits for it to end; returns its exit status, or nothing when it did not end in `seconds`.
    std::optional<int> wait(double seconds);

private:
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    std::string buffered;
};
