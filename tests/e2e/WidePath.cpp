#include "e2e/WidePath.hpp"

#include "e2e/GameProcess.hpp"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace
{
using std::chrono::milliseconds;
using std::chrono::seconds;

/// Every name starts "vmwan-PID-", PID being the test process's, so that paths of tests run side
/// by side never meet.
constexpr char kPrefix[] = "vmwan-";
/// The subnets both sides share; the silent address lies in the IPv4 one too.
constexpr char kPrefixLength[] = "/24";
constexpr char kPrefixLength6[] = "/64";
constexpr seconds kCommandTimeout{10};
/// Pings until the path first answers: the hub and the wirefilter take a moment to connect.
constexpr int kMostPathProbes = 20;
constexpr seconds kLeftoverTimeout{5};

/// Runs `arguments` to its end; a failure names the command and what it printed. What it
/// printed on its standard output goes to `output` when given.
::testing::AssertionResult runCommand(const std::vector<std::string>& arguments,
                                      std::string* output = nullptr)
{
    std::string shown;
    for (const std::string& argument : arguments)
        shown += (shown.empty() ? "" : " ") + argument;
    std::unique_ptr<GameProcess> started;
    try
    {
        started = std::make_unique<GameProcess>(LaunchOptions{
            arguments.front(), "/", std::nullopt, {arguments.begin() + 1, arguments.end()}});
    }
    catch (const std::runtime_error& failure)
    {
        return ::testing::AssertionFailure()
               << "cannot start \"" << shown << "\" (" << failure.what() << ")";
    }
    GameProcess& command = *started;
    const std::optional<ExitStatus> status = command.waitForExit(kCommandTimeout);
    command.waitForOutputEnd(kCommandTimeout);
    if (output != nullptr)
    {
        output->clear();
        for (const std::string& line : command.lines())
            *output += line + "\n";
    }
    if (!status)
        return ::testing::AssertionFailure()
               << "\"" << shown << "\" still ran after " << kCommandTimeout.count() << " s";
    if (!status->isCleanExit(0))
        return ::testing::AssertionFailure() << "\"" << shown << "\" ended with "
                                             << status->describe() << ": " << command.errorOutput();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult inSpace(const std::string& space, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"ip", "netns", "exec", space});
    return runCommand(arguments);
}

/// Whether `name` ("vmwan-PID-...") was made by this process, or by one that is gone.
bool isOursOrLeftOver(const std::string& name)
{
    if (name.rfind(kPrefix, 0) != 0)
        return false;
    const std::string rest = name.substr(std::string(kPrefix).size());
    const std::size_t digits = rest.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string::npos)
        return true;
    const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, digits)));
    return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
}

/// The names of this machine's network namespaces.
std::vector<std::string> namespaces()
{
    std::string listed;
    if (!runCommand({"ip", "netns", "list"}, &listed))
        return {};
    std::vector<std::string> names;
    std::istringstream in(listed);
    for (std::string line; std::getline(in, line);)
        names.push_back(line.substr(0, line.find(' ')));
    return names;
}

/// The processes inside namespace `name`: the wire's hub and wirefilter, or a game.
std::vector<pid_t> processesIn(const std::string& name)
{
    std::string listed;
    if (!runCommand({"ip", "netns", "pids", name}, &listed))
        return {};
    std::vector<pid_t> pids;
    std::istringstream in(listed);
    for (pid_t pid = 0; in >> pid;)
        pids.push_back(pid);
    return pids;
}

/// An nftables table of the wire's that drops, on the bridges, every IPv4 frame that `match`
/// picks.
std::string dropTable(const std::string& table, const std::string& match)
{
    return "table bridge " + table +
           " { chain forward { type filter hook forward priority 0; policy accept; " + match +
           " drop; }; }";
}
} // namespace

WidePath::WidePath(PathFaults faults)
    : faults(faults), tag(kPrefix + std::to_string(::getpid())), hostSpace(tag + "-host"),
      joinerSpace(tag + "-join"), wireSpace(tag + "-wire"),
      wireDirectory((std::filesystem::temp_directory_path() / wireSpace).string())
{
}

WidePath::~WidePath()
{
    if (made)
        removeAll();
}

::testing::AssertionResult WidePath::setUp()
{
    if (::geteuid() != 0)
        return ::testing::AssertionFailure()
               << "the wide-area path tests make network namespaces and must run as root";
    // What a run killed half-way left behind goes first, so that every name is free.
    made = true;
    removeAll();
    std::error_code failed;
    std::filesystem::create_directories(wireDirectory, failed);
    if (failed)
        return ::testing::AssertionFailure()
               << "cannot make " << wireDirectory << ": " << failed.message();
    for (const std::string& name : {hostSpace, joinerSpace, wireSpace})
    {
        const ::testing::AssertionResult added = runCommand({"ip", "netns", "add", name});
        if (!added)
            return ::testing::AssertionFailure()
                   << "cannot make network namespaces (ip netns): " << added.message();
    }

    // The hub makes tap A, the wirefilter tap B; both are started in the wire's namespace, so
    // their taps appear there. The wirefilter runs detached, its input a pipe that a sleep holds
    // open: it ends at the end of its input.
    std::ostringstream filter;
    filter << "exec wirefilter -v " << wireDirectory << "/hub:tap://vmwantb";
    if (faults.delayMilliseconds > 0)
        filter << " -d " << faults.delayMilliseconds << "+" << faults.jitterMilliseconds;
    if (faults.lossPercent > 0)
        filter << " -l " << faults.lossPercent;
    const std::vector<std::vector<std::string>> steps = {
        {"ip", "-n", wireSpace, "link", "set", "lo", "up"},
        {"ip", "netns", "exec", wireSpace, "sh", "-c",
         "exec vde_switch --daemon --hub --tap vmwanta --sock " + wireDirectory +
             "/hub </dev/null >" + wireDirectory + "/hub.log 2>&1"},
        {"ip", "netns", "exec", wireSpace, "setsid", "-f", "sh", "-c",
         "sleep infinity </dev/null | " + filter.str() + " >" + wireDirectory +
             "/wirefilter.log 2>&1"},
        {"ip", "link", "add", "vmwanh", "netns", hostSpace, "type", "veth", "peer", "name",
         "vmwanhw", "netns", wireSpace},
        {"ip", "link", "add", "vmwanj", "netns", joinerSpace, "type", "veth", "peer", "name",
         "vmwanjw", "netns", wireSpace},
        {"ip", "-n", wireSpace, "link", "add", "vmwanba", "type", "bridge"},
        {"ip", "-n", wireSpace, "link", "add", "vmwanbb", "type", "bridge"},
        {"ip", "-n", wireSpace, "link", "set", "vmwanhw", "master", "vmwanba", "up"},
        {"ip", "-n", wireSpace, "link", "set", "vmwanjw", "master", "vmwanbb", "up"},
        {"ip", "-n", hostSpace, "address", "add", std::string(kHostAddress) + kPrefixLength, "dev",
         "vmwanh"},
        // The silent address belongs to the host's link, so that it is found on the subnet,
        // but whatever is sent to it is dropped on the way.
        {"ip", "-n", hostSpace, "address", "add", std::string(kSilentAddress) + kPrefixLength,
         "dev", "vmwanh"},
        {"ip", "-n", joinerSpace, "address", "add", std::string(kJoinerAddress) + kPrefixLength,
         "dev", "vmwanj"},
        // Without duplicate address detection, so that the addresses serve at once.
        {"ip", "-n", hostSpace, "address", "add", std::string(kHostAddress6) + kPrefixLength6,
         "dev", "vmwanh", "nodad"},
        {"ip", "-n", joinerSpace, "address", "add", std::string(kJoinerAddress6) + kPrefixLength6,
         "dev", "vmwanj", "nodad"},
        {"ip", "-n", hostSpace, "link", "set", "vmwanh", "up"},
        {"ip", "-n", joinerSpace, "link", "set", "vmwanj", "up"},
        {"ip", "-n", hostSpace, "link", "set", "lo", "up"},
        {"ip", "-n", joinerSpace, "link", "set", "lo", "up"},
    };
    for (const std::vector<std::string>& step : steps)
    {
        const ::testing::AssertionResult done = runCommand(step);
        if (!done)
            return done;
    }
    // The taps come up once the hub and the wirefilter have made them.
    const auto tapDeadline = std::chrono::steady_clock::now() + kCommandTimeout;
    while (!runCommand({"ip", "-n", wireSpace, "link", "show", "vmwantb"}))
    {
        if (std::chrono::steady_clock::now() >= tapDeadline)
            return ::testing::AssertionFailure() << "the wirefilter made no tap\n" << wireLogs();
        std::this_thread::sleep_for(milliseconds(100));
    }
    for (const std::vector<std::string>& step : std::vector<std::vector<std::string>>{
             {"ip", "-n", wireSpace, "link", "set", "vmwanta", "master", "vmwanba", "up"},
             {"ip", "-n", wireSpace, "link", "set", "vmwantb", "master", "vmwanbb", "up"},
             {"ip", "-n", wireSpace, "link", "set", "vmwanba", "up"},
             {"ip", "-n", wireSpace, "link", "set", "vmwanbb", "up"},
             {"ip", "netns", "exec", wireSpace, "nft",
              dropTable("vmwan_silent", std::string("ip daddr ") + kSilentAddress)}})
    {
        const ::testing::AssertionResult done = runCommand(step);
        if (!done)
            return done;
    }
    for (const char* address : {kHostAddress, kHostAddress6})
    {
        int probe = 0;
        while (!runCommand(
            {"ip", "netns", "exec", joinerSpace, "ping", "-c", "1", "-W", "1", "-q", address}))
        {
            if (++probe == kMostPathProbes)
                return ::testing::AssertionFailure()
                       << "no ping to " << address << " crossed the path\n"
                       << wireLogs();
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult WidePath::cut()
{
    return inSpace(wireSpace, {"nft", dropTable("vmwan_cut", "ether type ip")});
}

::testing::AssertionResult WidePath::mend()
{
    return inSpace(wireSpace, {"nft", "delete", "table", "bridge", "vmwan_cut"});
}

std::optional<double> WidePath::roundTripMilliseconds(int count)
{
    std::string report;
    runCommand({"ip", "netns", "exec", joinerSpace, "ping", "-c", std::to_string(count), "-i",
                "0.2", "-W", "2", "-q", kHostAddress},
               &report);
    // "rtt min/avg/max/mdev = 98.884/134.764/227.821/35.575 ms"
    const std::regex summary("= [0-9.]+/([0-9.]+)/");
    std::smatch found;
    if (!std::regex_search(report, found, summary))
        return std::nullopt;
    return std::stod(found[1].str());
}

std::vector<std::string> WidePath::hostPrefix() const
{
    return {"ip", "netns", "exec", hostSpace};
}

std::vector<std::string> WidePath::joinerPrefix() const
{
    return {"ip", "netns", "exec", joinerSpace};
}

std::string WidePath::wireLogs() const
{
    std::string logs;
    for (const char* name : {"hub.log", "wirefilter.log"})
    {
        std::ifstream in(wireDirectory + "/" + name);
        logs += std::string(name) + ":\n" +
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return logs;
}

void WidePath::removeAll()
{
    // The namespaces' processes are ended by their ids, then the namespaces go, and with the
    // wire's its taps, bridges and tables: this path's, and what a run that died left behind.
    for (const std::string& name : namespaces())
    {
        if (!isOursOrLeftOver(name))
            continue;
        const auto deadline = std::chrono::steady_clock::now() + kLeftoverTimeout;
        for (std::vector<pid_t> pids = processesIn(name);
             !pids.empty() && std::chrono::steady_clock::now() < deadline; pids = processesIn(name))
        {
            for (pid_t pid : pids)
                ::kill(pid, SIGKILL);
            std::this_thread::sleep_for(milliseconds(50));
        }
        runCommand({"ip", "netns", "delete", name});
    }
    std::error_code ignored;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ignored))
    {
        if (isOursOrLeftOver(entry.path().filename().string()))
            std::filesystem::remove_all(entry.path(), ignored);
    }
}
