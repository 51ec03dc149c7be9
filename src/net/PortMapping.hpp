#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

/// Seconds a mapping on the router lasts unless renewed; it is renewed at half its life.
constexpr int kLeaseSeconds = 3600;
/// Seconds the end of a mapping may wait for the router, so that closing never hangs.
constexpr double kUnmapSeconds = 2.0;

/// The host's listening TCP port mapped on the home router, so that a friend outside can connect
/// to the router's external address. Asked for on a thread of its own, without holding the
/// caller: UPnP IGD first, NAT-PMP where no IGD answers. The mapping is renewed at half its lease
/// while this lives and removed when it goes. A router whose own external address is private or
/// reserved (another NAT in front of it, as with carrier-grade NAT) is still asked: the mapping
/// reaches whoever is on that router's outside, and the relay is what reaches the rest.
class PortMapping
{
public:
    /// Starts asking for `port` outside to reach `port` here, for `leaseSeconds` at a time.
    explicit PortMapping(std::uint16_t port, int leaseSeconds = kLeaseSeconds);
    /// Removes the mapping, waiting at most kUnmapSeconds for the router.
    ~PortMapping();
    PortMapping(const PortMapping&) = delete;
    PortMapping& operator=(const PortMapping&) = delete;

    /// The router's external address and the mapped port, as `IP:PORT`, once mapped.
    std::optional<std::string> externalAddress() const;
    /// One line: empty while the router is being asked, then what came of it.
    std::string status() const;
    /// The status line the first time there is one, then nothing.
    std::optional<std::string> takeReport();

    struct State;

private:
    std::shared_ptr<State> state;
};
