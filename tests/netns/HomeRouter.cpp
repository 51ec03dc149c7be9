#include "netns/HomeRouter.hpp"

#include "e2e/ChildProcess.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
/// Every namespace of ours, and the folder of its configuration and logs in the temporary
/// folder, is named "vlmhr-PID-...", PID this process's: runs of other checkouts beside this one
/// keep their own, and an earlier run's leftovers are known by their PID being gone. The links
/// are made inside the namespaces, where their names need no PID.
constexpr char kPrefix[] = "vlmhr-";
const char* const kSides[] = {"router", "lan", "net"};
/// The joiner's own router and LAN, when it has them.
const char* const kJoinerSides[] = {"router2", "lan2"};
/// The transit relay's port on the internet side.
constexpr int kRelayPort = 4001;
constexpr char kTemporaryFolder[] = "/tmp";
/// The nftables table that holds the router's filter, masquerade and miniupnpd's chains.
constexpr char kTable[] = "velmora_router";
/// Seconds the STUN responder and miniupnpd have to be ready, and to end.
constexpr double kReadySeconds = 10.0;
constexpr double kEndSeconds = 3.0;
/// Seconds the transit relay has to listen: it takes about one, Python's start on a loaded
/// machine more.
constexpr double kRelayReadySeconds = 20.0;
constexpr auto kPollStep = std::chrono::milliseconds(20);

/// This process's names start with this.
std::string ownPrefix()
{
    return kPrefix + std::to_string(::getpid()) + "-";
}

std::string space(const std::string& side)
{
    return ownPrefix() + side;
}

/// Whether `name` is one of ours ("vlmhr-PID-...") left by a run whose process is gone.
bool isLeftOver(const std::string& name)
{
    if (name.rfind(kPrefix, 0) != 0)
        return false;
    const std::string rest = name.substr(std::string(kPrefix).size());
    const std::size_t digits = rest.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string::npos || rest[digits] != '-')
        return false;
    const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, digits)));
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

/// Runs `command` in the shell; returns its exit status.
int shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void mustRun(const std::string& command)
{
    if (shell(command + " >/dev/null 2>&1") != 0)
        throw std::runtime_error("the router's setup failed at: " + command);
}

std::string outputOf(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, read);
        ::pclose(pipe);
    }
    return output;
}

std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

/// Waits until `ready` holds, for `seconds` at most; returns whether it did.
template <typename Ready> bool waitFor(double seconds, Ready ready)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!ready())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

/// Waits for `pid` to end for `seconds`, then kills it; returns its status once ended.
int endProcess(pid_t pid, int signal, double seconds)
{
    ::kill(pid, signal);
    int status = 0;
    if (waitFor(seconds, [&] { return ::waitpid(pid, &status, WNOHANG) == pid; }))
        return status;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return status;
}

/// Removes the namespaces of earlier runs that died before their cleanup, what ran there, and
/// their folders; those of runs still going are left alone.
void removeLeftovers()
{
    std::istringstream listed(outputOf("ip netns list 2>/dev/null"));
    for (std::string line; std::getline(listed, line);)
    {
        const std::string name = line.substr(0, line.find(' '));
        if (!isLeftOver(name))
            continue;
        std::istringstream pids(outputOf("ip netns pids " + name + " 2>/dev/null"));
        for (pid_t pid = 0; pids >> pid;)
            ::kill(pid, SIGKILL);
        shell("ip netns delete " + name + " >/dev/null 2>&1");
    }
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(kTemporaryFolder, ignored))
        if (isLeftOver(entry.path().filename().string()))
            std::filesystem::remove_all(entry.path(), ignored);
}

/// This process's environment for a program under test. Debian's miniupnpc reads numbers out
/// of its HTTP buffer, which is not NUL-terminated, with strtol (known upstream, miniupnp pull
/// request 879): AddressSanitizer's strict string checks report that although strtol stops
/// inside the buffer. Without them it still reports any byte read past the end.
std::vector<std::string> programEnvironment()
{
    std::vector<std::string> environment = currentEnvironmentWithout("ASAN_OPTIONS");
    if (const char* options = std::getenv("ASAN_OPTIONS"))
        environment.push_back(std::string("ASAN_OPTIONS=") + options + ":strict_string_checks=0");
    return environment;
}

pid_t spawnInto(const std::vector<std::string>& arguments, const std::string& logPath,
                const std::string& workingDirectory = ".")
{
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log < 0)
        throw std::runtime_error("cannot write " + logPath);
    SpawnRequest request;
    request.arguments = arguments;
    request.environment = currentEnvironmentWithout("VELMORA_NONE");
    request.workingDirectory = workingDirectory;
    request.fds = {{log, STDOUT_FILENO}, {log, STDERR_FILENO}};
    const pid_t pid = spawnChild(request);
    ::close(log);
    return pid;
}
} // namespace

HomeRouter::HomeRouter(RouterProtocols protocols)
{
    if (::geteuid() != 0)
        throw std::runtime_error("the router test needs root, to make network namespaces");
    if (shell("ip netns list >/dev/null 2>&1") != 0)
        throw std::runtime_error("the router test needs `ip netns` (iproute2)");
    for (const char* program : {"nft", "miniupnpd", "stund"})
        if (shell(std::string("command -v ") + program + " >/dev/null 2>&1 || test -x /usr/sbin/" +
                  program) != 0)
            throw std::runtime_error(std::string("the router test needs ") + program +
                                     " (tools/setup.sh installs it)");
    removeLeftovers();
    std::string pattern = std::string(kTemporaryFolder) + "/" + ownPrefix() + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    folder = pattern;
    try
    {
        build(protocols);
    }
    catch (...)
    {
        removeAll();
        throw;
    }
}

HomeRouter::~HomeRouter()
{
    removeAll();
}

void HomeRouter::removeAll()
{
    if (daemon > 0)
        endProcess(daemon, SIGTERM, kEndSeconds);
    daemon = -1;
    for (const pid_t pid : processes)
        endProcess(pid, SIGKILL, kEndSeconds);
    processes.clear();
    for (const char* side : kSides)
        shell("ip netns delete " + space(side) + " >/dev/null 2>&1");
    for (const char* side : kJoinerSides)
        shell("ip netns delete " + space(side) + " >/dev/null 2>&1");
    if (!folder.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        folder.clear();
    }
}

void HomeRouter::build(const RouterProtocols& protocols)
{
    const std::string router = space("router");
    const std::string lan = space("lan");
    const std::string net = space("net");
    for (const char* side : kSides)
    {
        mustRun("ip netns add " + space(side));
        mustRun("ip -n " + space(side) + " link set lo up");
    }
    // The router's WAN side faces the internet namespace, its LAN side the host's.
    mustRun("ip link add vlmhr-wan netns " + router + " type veth peer name vlmhr-up netns " + net);
    mustRun("ip link add vlmhr-lan netns " + router + " type veth peer name vlmhr-host netns " +
            lan);
    mustRun("ip -n " + router + " addr add " + kExternalAddress + "/24 dev vlmhr-wan");
    mustRun("ip -n " + router + " addr add 198.19.0.1/24 dev vlmhr-lan");
    mustRun("ip -n " + lan + " addr add " + kHostAddress + "/24 dev vlmhr-host");
    // The STUN responder answers from two addresses, as its change requests need.
    mustRun("ip -n " + net + " addr add 198.18.0.2/24 dev vlmhr-up");
    mustRun("ip -n " + net + " addr add 198.18.0.3/24 dev vlmhr-up");
    mustRun("ip -n " + router + " link set vlmhr-wan up");
    mustRun("ip -n " + router + " link set vlmhr-lan up");
    mustRun("ip -n " + net + " link set vlmhr-up up");
    mustRun("ip -n " + lan + " link set vlmhr-host up");
    mustRun("ip -n " + lan + " route add default via 198.19.0.1");
    mustRun("ip netns exec " + router + " sysctl -qw net.ipv4.ip_forward=1");

    // One table: the filter of a home router (nothing comes in from the WAN side unasked but
    // the STUN answers and what miniupnpd forwards), the masquerade, and miniupnpd's chains.
    const std::string rules = folder + "/router.nft";
    std::ofstream(rules) << "table inet " << kTable << " {\n"
                         << "  chain input { type filter hook input priority 0; policy drop;\n"
                         << "    iifname \"lo\" accept\n"
                         << "    iifname \"vlmhr-lan\" accept\n"
                         << "    ct state established,related accept\n"
                         << "    udp sport { 3478, 3479 } accept\n"
                         << "  }\n"
                         << "  chain forward { type filter hook forward priority 0; policy drop;\n"
                         << "    ct state established,related accept\n"
                         << "    iifname \"vlmhr-lan\" oifname \"vlmhr-wan\" accept\n"
                         << "    jump miniupnpd\n"
                         << "  }\n"
                         << "  chain miniupnpd { }\n"
                         << "  chain prerouting { type nat hook prerouting priority -100;\n"
                         << "    policy accept; jump prerouting_miniupnpd\n"
                         << "  }\n"
                         << "  chain prerouting_miniupnpd { }\n"
                         << "  chain postrouting { type nat hook postrouting priority 100;\n"
                         << "    policy accept; jump postrouting_miniupnpd\n"
                         << "    oifname \"vlmhr-wan\" masquerade\n"
                         << "  }\n"
                         << "  chain postrouting_miniupnpd { }\n"
                         << "}\n";
    mustRun("ip netns exec " + router + " nft -f " + rules);

    processes.push_back(spawnInto(inside("net", {"stund", "-h", "198.18.0.2", "-a", "198.18.0.3"}),
                                  folder + "/stund.log"));
    if (!waitFor(kReadySeconds, [&]
                 { return !outputOf("ip netns exec " + net + " ss -Hlun sport = :3478").empty(); }))
        throw std::runtime_error("the STUN responder did not start: " +
                                 fileText(folder + "/stund.log"));

    std::ofstream(folder + "/miniupnpd.conf")
        << "ext_ifname=vlmhr-wan\n"
        << "listening_ip=vlmhr-lan\n"
        << "http_port=0\n"
        << "enable_upnp=" << (protocols.upnp ? "yes" : "no") << "\n"
        << "enable_natpmp=" << (protocols.natPmp ? "yes" : "no") << "\n"
        << "secure_mode=yes\n"
        << "system_uptime=yes\n"
        // The WAN address is in a reserved range, on which miniupnpd forwards only once STUN
        // has shown nothing in front of it.
        << "ext_perform_stun=yes\n"
        << "ext_stun_host=198.18.0.2\n"
        << "ext_stun_port=3478\n"
        << "upnp_table_name=" << kTable << "\n"
        << "upnp_nat_table_name=" << kTable << "\n"
        << "upnp_forward_chain=miniupnpd\n"
        << "upnp_nat_chain=prerouting_miniupnpd\n"
        << "upnp_nat_postrouting_chain=postrouting_miniupnpd\n"
        << "lease_file=" << folder << "/leases\n"
        << "uuid=3f1c6b60-0000-4000-8000-00000000beef\n"
        << (protocols.refusedPort == 0
                ? ""
                : "deny " + std::to_string(protocols.refusedPort) + " 0.0.0.0/0 0-65535\n")
        << "allow 1024-65535 198.19.0.0/24 1024-65535\n"
        << "deny 0-65535 0.0.0.0/0 0-65535\n";
    // miniupnpd restores the mappings of its lease file when it starts.
    std::ofstream leases(folder + "/leases");
    if (protocols.takenPort != 0)
        leases << "TCP:" << protocols.takenPort << ":198.19.0.9:" << protocols.takenPort
               << ":0:another game\n";
    leases.close();
    startDaemon();
    const auto ready = [&]
    {
        const std::string log = daemonLog();
        return log.find("Port forwarding is now enabled") != std::string::npos &&
               (!protocols.upnp || log.find("HTTP listening") != std::string::npos) &&
               (!protocols.natPmp || log.find("Listening for NAT-PMP") != std::string::npos);
    };
    if (!waitFor(kReadySeconds, ready))
        throw std::runtime_error("miniupnpd did not start forwarding: " + daemonLog());
}

void HomeRouter::startDaemon()
{
    daemon = spawnInto(inside("router", {"miniupnpd", "-d", "-f", folder + "/miniupnpd.conf", "-P",
                                         folder + "/miniupnpd.pid"}),
                       folder + "/miniupnpd.log");
}

void HomeRouter::stopDaemon()
{
    if (daemon > 0)
        endProcess(daemon, SIGTERM, kEndSeconds);
    daemon = -1;
}

std::string HomeRouter::startRelay()
{
    if (shell("command -v twistd3 >/dev/null 2>&1") != 0)
        throw std::runtime_error("the router test needs twistd3 (magic-wormhole-transit-relay; "
                                 "tools/setup.sh lists it)");
    const std::string port = std::to_string(kRelayPort);
    // No pid file, and the folder as its own, for anything it writes.
    processes.push_back(
        spawnInto(inside("net", {"twistd3", "-n", "--pidfile=", "transitrelay",
                                 "--port=tcp:" + port + ":interface=" + kRelayAddress}),
                  folder + "/relay.log", folder));
    // Ready once listed as listening: a probe connection would make it log a traceback.
    if (!waitFor(kRelayReadySeconds,
                 [&] {
                     return !outputOf("ip netns exec " + space("net") +
                                      " ss -Hltn sport = :" + port)
                                 .empty();
                 }))
        throw std::runtime_error("the transit relay did not listen: " +
                                 fileText(folder + "/relay.log"));
    return std::string(kRelayAddress) + ":" + port;
}

std::string HomeRouter::relayConnections() const
{
    return outputOf("ip netns exec " + space("net") +
                    " ss -Htn state established sport = :" + std::to_string(kRelayPort) + " 2>&1");
}

std::string HomeRouter::hostConnections(int port) const
{
    return outputOf("ip netns exec " + space("lan") +
                    " ss -Htn state established sport = :" + std::to_string(port) + " 2>&1");
}

void HomeRouter::addJoinerRouter()
{
    const std::string router = space("router2");
    const std::string lan = space("lan2");
    const std::string net = space("net");
    for (const char* side : kJoinerSides)
    {
        mustRun("ip netns add " + space(side));
        mustRun("ip -n " + space(side) + " link set lo up");
    }
    mustRun("ip link add vlmhr-wan netns " + router + " type veth peer name vlmhr-up2 netns " +
            net);
    mustRun("ip link add vlmhr-lan netns " + router + " type veth peer name vlmhr-host netns " +
            lan);
    mustRun("ip -n " + router + " addr add " + kJoinerExternalAddress + "/24 dev vlmhr-wan");
    mustRun("ip -n " + router + " addr add 198.19.1.1/24 dev vlmhr-lan");
    mustRun("ip -n " + lan + " addr add 198.19.1.2/24 dev vlmhr-host");
    mustRun("ip -n " + net + " addr add 198.18.1.2/24 dev vlmhr-up2");
    mustRun("ip -n " + router + " link set vlmhr-wan up");
    mustRun("ip -n " + router + " link set vlmhr-lan up");
    mustRun("ip -n " + net + " link set vlmhr-up2 up");
    mustRun("ip -n " + lan + " link set vlmhr-host up");
    mustRun("ip -n " + lan + " route add default via 198.19.1.1");
    mustRun("ip -n " + router + " route add default via 198.18.1.2");
    mustRun("ip netns exec " + router + " sysctl -qw net.ipv4.ip_forward=1");
    // A plain home router without UPnP: out through the masquerade, back in only as answers.
    const std::string rules = folder + "/router2.nft";
    std::ofstream(rules) << "table inet " << kTable << " {\n"
                         << "  chain input { type filter hook input priority 0; policy drop;\n"
                         << "    iifname \"lo\" accept\n"
                         << "    iifname \"vlmhr-lan\" accept\n"
                         << "    ct state established,related accept\n"
                         << "  }\n"
                         << "  chain forward { type filter hook forward priority 0; policy drop;\n"
                         << "    ct state established,related accept\n"
                         << "    iifname \"vlmhr-lan\" oifname \"vlmhr-wan\" accept\n"
                         << "  }\n"
                         << "  chain postrouting { type nat hook postrouting priority 100;\n"
                         << "    policy accept; oifname \"vlmhr-wan\" masquerade\n"
                         << "  }\n"
                         << "}\n";
    mustRun("ip netns exec " + router + " nft -f " + rules);
}

std::string HomeRouter::forwardingRules() const
{
    return outputOf("ip netns exec " + space("router") + " nft list chain inet " + kTable +
                    " prerouting_miniupnpd 2>&1");
}

std::vector<std::string> HomeRouter::inside(const std::string& side,
                                            std::vector<std::string> program) const
{
    std::vector<std::string> arguments{"ip", "netns", "exec", space(side)};
    arguments.insert(arguments.end(), program.begin(), program.end());
    return arguments;
}

std::string HomeRouter::daemonLog() const
{
    return fileText(folder + "/miniupnpd.log");
}

PipedProcess::PipedProcess(const std::vector<std::string>& arguments)
{
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    if (::pipe2(fromChild, O_CLOEXEC) != 0)
    {
        ::close(toChild[0]);
        ::close(toChild[1]);
        throw std::runtime_error("cannot make a pipe");
    }
    SpawnRequest request;
    request.arguments = arguments;
    request.environment = programEnvironment();
    request.fds = {{toChild[0], STDIN_FILENO}, {fromChild[1], STDOUT_FILENO}};
    try
    {
        pid = spawnChild(request);
    }
    catch (...)
    {
        for (const int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
            ::close(fd);
        throw;
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    input = toChild[1];
    output = fromChild[0];
}

PipedProcess::~PipedProcess()
{
    closeInput();
    if (pid > 0)
        endProcess(pid, SIGKILL, kEndSeconds);
    if (output >= 0)
        ::close(output);
}

std::optional<std::string> PipedProcess::readLine(double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;)
    {
        if (const std::size_t end = buffered.find('\n'); end != std::string::npos)
        {
            std::string line = buffered.substr(0, end);
            buffered.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd ready{output, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char chunk[1024];
        const ssize_t read = ::read(output, chunk, sizeof chunk);
        if (read <= 0)
            return std::nullopt;
        buffered.append(chunk, static_cast<std::size_t>(read));
    }
}

void PipedProcess::closeInput()
{
    if (input >= 0)
        ::close(input);
    input = -1;
}

std::optional<int> PipedProcess::wait(double seconds)
{
    int status = 0;
    if (!waitFor(seconds, [&] { return ::waitpid(pid, &status, WNOHANG) == pid; }))
        return std::nullopt;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
