#include "net/PortMapping.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <mutex>
#include <natpmp.h>
#include <sys/select.h>
#include <thread>
#include <utility>

using Clock = std::chrono::steady_clock;

namespace
{
/// Milliseconds the UPnP discovery waits for an IGD to answer.
constexpr int kDiscoverMilliseconds = 2000;
constexpr char kGatewayDevice[] = "urn:schemas-upnp-org:device:InternetGatewayDevice:1";
/// Seconds NAT-PMP waits for the gateway's answers to a request, its own retries included.
constexpr double kNatPmpSeconds = 2.0;
/// The UPnP error of a port that another mapping holds, and of a router that keeps no leases.
constexpr int kUpnpConflict = 718;
constexpr int kUpnpOnlyPermanent = 725;
/// How the router lists the mapping.
constexpr char kDescription[] = "Velmora";

/// A mapping made on the router, which it can renew and remove.
class RouterMapping
{
public:
    virtual ~RouterMapping() = default;
    /// Asks for the mapping again, for another lease; returns whether the router agreed.
    virtual bool renew() = 0;
    /// Removes the mapping, waiting on the router as long as its protocol takes.
    virtual void remove() = 0;
};

/// What one protocol's request came to.
struct Attempt
{
    enum class Result
    {
        Mapped,
        NoRouter,
        Refused,
        Taken,
    };
    Result result = Result::NoRouter;
    /// The external address and port when mapped, what the router said when refused.
    std::string text;
    std::unique_ptr<RouterMapping> mapping;
};

/// Whether `address` is an IPv4 address that the internet cannot reach: private, shared
/// (carrier-grade NAT), link-local, loopback or reserved for tests.
bool isInternalAddress(const std::string& address)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, address.c_str(), &parsed) != 1)
        return false;
    const std::uint32_t value = ntohl(parsed.s_addr);
    struct Range
    {
        std::uint32_t first;
        int bits;
    };
    constexpr Range kInternal[] = {
        {0x00000000, 8},  {0x0A000000, 8},  {0x64400000, 10}, {0x7F000000, 8},
        {0xA9FE0000, 16}, {0xAC100000, 12}, {0xC0A80000, 16}, {0xC6120000, 15},
    };
    for (const Range& range : kInternal)
        if ((value >> (32 - range.bits)) == (range.first >> (32 - range.bits)))
            return true;
    return false;
}

std::string withPort(const std::string& address, std::uint16_t port)
{
    return address + ":" + std::to_string(port);
}

/// A mapping on an Internet Gateway Device, through its control URL.
class UpnpMapping : public RouterMapping
{
public:
    UpnpMapping(const UPNPUrls& urls, const IGDdatas& data, std::string lanAddress,
                std::uint16_t port, int leaseSeconds)
        : urls(urls), data(data), lanAddress(std::move(lanAddress)), port(std::to_string(port)),
          lease(std::to_string(leaseSeconds))
    {
    }
    ~UpnpMapping() override { FreeUPNPUrls(&urls); }
    UpnpMapping(const UpnpMapping&) = delete;
    UpnpMapping& operator=(const UpnpMapping&) = delete;

    /// Returns the router's answer: 0 when mapped, else a UPnP error.
    int add()
    {
        int answer =
            UPNP_AddPortMapping(urls.controlURL, data.first.servicetype, port.c_str(), port.c_str(),
                                lanAddress.c_str(), kDescription, "TCP", nullptr, lease.c_str());
        if (answer == kUpnpOnlyPermanent)
        {
            // Removed when the host ends, like any other.
            lease = "0";
            answer = UPNP_AddPortMapping(urls.controlURL, data.first.servicetype, port.c_str(),
                                         port.c_str(), lanAddress.c_str(), kDescription, "TCP",
                                         nullptr, lease.c_str());
        }
        return answer;
    }
    bool renew() override { return add() == UPNPCOMMAND_SUCCESS; }
    void remove() override
    {
        UPNP_DeletePortMapping(urls.controlURL, data.first.servicetype, port.c_str(), "TCP",
                               nullptr);
    }

private:
    UPNPUrls urls;
    IGDdatas data;
    std::string lanAddress;
    std::string port;
    std::string lease;
};

/// Tells whether the host has ended meanwhile, so that nothing is mapped after it.
using Stopping = std::function<bool()>;

Attempt mapByUpnp(std::uint16_t port, int leaseSeconds, const Stopping& stopping)
{
    Attempt attempt;
    int error = 0;
    // Only the gateway device is searched for: each kind searched waits the whole delay when
    // nothing answers, and an IGD of any version answers for version 1.
    UPNPDev* devices = upnpDiscoverDevice(kGatewayDevice, kDiscoverMilliseconds, nullptr, nullptr,
                                          UPNP_LOCAL_PORT_ANY, 0, 2, &error);
    if (devices == nullptr || stopping())
    {
        freeUPNPDevlist(devices);
        return attempt;
    }
    UPNPUrls urls{};
    IGDdatas data{};
    char lanAddress[64] = {};
    // 1 is a connected IGD, 2 one that says it is not connected or whose external address is
    // private or reserved: the latter still maps, for whoever is on its outside, so both are
    // asked. 3 is a UPnP device that is no IGD.
    const int found = UPNP_GetValidIGD(devices, &urls, &data, lanAddress, sizeof lanAddress);
    freeUPNPDevlist(devices);
    if (found == 0)
        return attempt;
    if (found == 3 || stopping())
    {
        FreeUPNPUrls(&urls);
        return attempt;
    }
    auto mapping = std::make_unique<UpnpMapping>(urls, data, lanAddress, port, leaseSeconds);
    char external[64] = {};
    const int asked = UPNP_GetExternalIPAddress(urls.controlURL, data.first.servicetype, external);
    if (asked != UPNPCOMMAND_SUCCESS || external[0] == '\0' || std::string(external) == "0.0.0.0")
    {
        attempt.result = Attempt::Result::Refused;
        attempt.text = "UPnP: the router has no external address";
        return attempt;
    }
    const int answer = mapping->add();
    if (answer == kUpnpConflict)
    {
        attempt.result = Attempt::Result::Taken;
        return attempt;
    }
    if (answer != UPNPCOMMAND_SUCCESS)
    {
        attempt.result = Attempt::Result::Refused;
        attempt.text = "UPnP refused: " + std::to_string(answer) + " " + strupnperror(answer);
        return attempt;
    }
    attempt.result = Attempt::Result::Mapped;
    attempt.text = withPort(external, port);
    attempt.mapping = std::move(mapping);
    return attempt;
}

/// Waits until `deadline` at most for the gateway's answer to the pending request, resending it
/// as NAT-PMP's schedule says. Returns 0 with `response` filled, NATPMP_TRYAGAIN when the time
/// ran out, or another NAT-PMP error.
int awaitNatPmp(natpmp_t& natpmp, natpmpresp_t& response, Clock::time_point deadline)
{
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return NATPMP_TRYAGAIN;
        timeval wait{};
        if (getnatpmprequesttimeout(&natpmp, &wait) < 0)
            return NATPMP_ERR_NOPENDINGREQ;
        const long long waitMicroseconds = wait.tv_sec * 1000000LL + wait.tv_usec;
        if (waitMicroseconds > left.count())
        {
            wait.tv_sec = static_cast<time_t>(left.count() / 1000000);
            wait.tv_usec = static_cast<suseconds_t>(left.count() % 1000000);
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(natpmp.s, &readable);
        select(natpmp.s + 1, &readable, nullptr, nullptr, &wait);
        const int answer = readnatpmpresponseorretry(&natpmp, &response);
        if (answer != NATPMP_TRYAGAIN)
            return answer;
    }
}

Clock::time_point secondsFromNow(double seconds)
{
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

/// A mapping on the default gateway by NAT-PMP.
class NatPmpMapping : public RouterMapping
{
public:
    NatPmpMapping(std::uint16_t port, int leaseSeconds) : port(port), lease(leaseSeconds) {}
    ~NatPmpMapping() override
    {
        if (open)
            closenatpmp(&natpmp);
    }
    NatPmpMapping(const NatPmpMapping&) = delete;
    NatPmpMapping& operator=(const NatPmpMapping&) = delete;

    /// Finds the gateway; false when the system has none.
    bool start()
    {
        open = initnatpmp(&natpmp, 0, 0) >= 0;
        return open;
    }
    /// Returns 0 with the public address in `address`, or a NAT-PMP error.
    int publicAddress(std::string& address)
    {
        natpmpresp_t response{};
        int answer = sendpublicaddressrequest(&natpmp);
        if (answer >= 0)
            answer = awaitNatPmp(natpmp, response, secondsFromNow(kNatPmpSeconds));
        if (answer < 0)
            return answer;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &response.pnu.publicaddress.addr, text, sizeof text);
        address = text;
        return 0;
    }
    /// Asks for the port for `seconds`; returns 0 with the public port the gateway chose in
    /// `mapped`, or a NAT-PMP error.
    int ask(int seconds, double waitSeconds, std::uint16_t& mapped)
    {
        natpmpresp_t response{};
        int answer = sendnewportmappingrequest(&natpmp, NATPMP_PROTOCOL_TCP, port, port,
                                               static_cast<std::uint32_t>(seconds));
        if (answer >= 0)
            answer = awaitNatPmp(natpmp, response, secondsFromNow(waitSeconds));
        if (answer < 0)
            return answer;
        mapped = response.pnu.newportmapping.mappedpublicport;
        return 0;
    }
    bool renew() override
    {
        std::uint16_t mapped = 0;
        return ask(lease, kNatPmpSeconds, mapped) == 0;
    }
    void remove() override
    {
        std::uint16_t mapped = 0;
        ask(0, kUnmapSeconds / 2, mapped);
    }

private:
    natpmp_t natpmp{};
    bool open = false;
    std::uint16_t port;
    int lease;
};

std::string natPmpError(int answer)
{
    switch (answer)
    {
    case NATPMP_ERR_NOTAUTHORIZED:
        return "not authorized";
    case NATPMP_ERR_NETWORKFAILURE:
        return "the router has no external address";
    case NATPMP_ERR_OUTOFRESOURCES:
        return "out of resources";
    default:
        return "error " + std::to_string(answer);
    }
}

/// Whether a NAT-PMP error means that nothing answered as a NAT-PMP gateway.
bool nobodyAnswered(int answer)
{
    return answer == NATPMP_TRYAGAIN || answer == NATPMP_ERR_RECVFROM ||
           answer == NATPMP_ERR_NOGATEWAYSUPPORT || answer == NATPMP_ERR_WRONGPACKETSOURCE ||
           answer == NATPMP_ERR_SENDERR || answer == NATPMP_ERR_UNSUPPORTEDVERSION;
}

Attempt mapByNatPmp(std::uint16_t port, int leaseSeconds, const Stopping& stopping)
{
    Attempt attempt;
    auto mapping = std::make_unique<NatPmpMapping>(port, leaseSeconds);
    if (!mapping->start())
        return attempt;
    std::string address;
    std::uint16_t mapped = 0;
    int answer = mapping->publicAddress(address);
    if (answer == 0 && stopping())
        return attempt;
    if (answer == 0)
        answer = mapping->ask(leaseSeconds, kNatPmpSeconds, mapped);
    if (answer < 0)
    {
        if (!nobodyAnswered(answer))
        {
            attempt.result = Attempt::Result::Refused;
            attempt.text = "NAT-PMP refused: " + natPmpError(answer);
        }
        return attempt;
    }
    attempt.result = Attempt::Result::Mapped;
    attempt.text = withPort(address, mapped);
    attempt.mapping = std::move(mapping);
    return attempt;
}

std::string reportOf(const Attempt& attempt, std::uint16_t port)
{
    switch (attempt.result)
    {
    case Attempt::Result::Mapped:
    {
        std::string line = "Mapped on the router: " + attempt.text;
        if (isInternalAddress(attempt.text.substr(0, attempt.text.rfind(':'))))
            line += " (not a public address)";
        return line;
    }
    case Attempt::Result::NoRouter:
        return "No port mapping: no router answered (UPnP, NAT-PMP)";
    case Attempt::Result::Refused:
        return "No port mapping: " + attempt.text;
    case Attempt::Result::Taken:
        return "No port mapping: port " + std::to_string(port) + " is taken on the router";
    }
    return {};
}
} // namespace

struct PortMapping::State
{
    std::uint16_t port = 0;
    int leaseSeconds = kLeaseSeconds;
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    bool finished = false;
    bool reported = false;
    std::string status;
    std::optional<std::string> external;
    std::thread worker;
};

namespace
{
bool isStopping(PortMapping::State& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.stopping;
}

/// The worker: asks, renews at half the lease until told to stop, and removes.
void keepMapped(const std::shared_ptr<PortMapping::State>& state)
{
    const Stopping stopping = [&] { return isStopping(*state); };
    Attempt attempt = mapByUpnp(state->port, state->leaseSeconds, stopping);
    if (attempt.result == Attempt::Result::NoRouter && !stopping())
        attempt = mapByNatPmp(state->port, state->leaseSeconds, stopping);
    std::unique_lock<std::mutex> lock(state->mutex);
    state->status = reportOf(attempt, state->port);
    if (attempt.mapping)
        state->external = attempt.text;
    const auto halfLease = std::chrono::seconds(std::max(1, state->leaseSeconds / 2));
    while (attempt.mapping && !state->stopping)
    {
        if (state->changed.wait_for(lock, halfLease, [&] { return state->stopping; }))
            break;
        lock.unlock();
        // A refused renewal is tried again at the next half lease; the lease still runs.
        attempt.mapping->renew();
        lock.lock();
    }
    lock.unlock();
    if (attempt.mapping)
        attempt.mapping->remove();
    lock.lock();
    state->finished = true;
    state->changed.notify_all();
}
} // namespace

PortMapping::PortMapping(std::uint16_t port, int leaseSeconds) : state(std::make_shared<State>())
{
    state->port = port;
    state->leaseSeconds = leaseSeconds;
    state->worker = std::thread(keepMapped, state);
}

PortMapping::~PortMapping()
{
    std::unique_lock<std::mutex> lock(state->mutex);
    state->stopping = true;
    state->changed.notify_all();
    const bool finished = state->changed.wait_for(
        lock, std::chrono::duration<double>(kUnmapSeconds), [&] { return state->finished; });
    lock.unlock();
    // A router that does not answer in time is left to the lease; the worker holds its own
    // share of the state.
    if (finished)
        state->worker.join();
    else
        state->worker.detach();
}

std::optional<std::string> PortMapping::externalAddress() const
{
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->external;
}

std::string PortMapping::status() const
{
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->status;
}

std::optional<std::string> PortMapping::takeReport()
{
    std::lock_guard<std::mutex> lock(state->mutex);
    if (state->status.empty() || state->reported)
        return std::nullopt;
    state->reported = true;
    return state->status;
}
