/*
 * Runs two copies of the real game as host and joiner and reads what they print to learn how the
 * match goes. The host starts first, because the port and code in its waiting line go into the
 * joiner's arguments. Each step returns an assertion result, and a failed start leaves later state
 * unset, so callers stop at the first failure. Waiting is done by polling the captured output
 * against a deadline. The free functions at the end launch a game through an optional prefix
 * command, and read or filter output, recordings and replays.
 */
#include "e2e/NetworkSides.hpp"

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <utility>

namespace
{
using std::chrono::seconds;

// Counted from the moment the host's startUp() has returned, not from its launch.
constexpr seconds kWaitingLineTimeout{30};

/// The index of the first line starting with `prefix`, or lines.size().
std::size_t findLineStarting(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        // A line shorter than the prefix compares unequal, so it needs no length check; an empty
        // prefix matches the first line.
        if (lines[i].compare(0, prefix.size(), prefix) == 0)
            return i;
    }
    return lines.size();
}
} // namespace

NetworkSides::NetworkSides(std::string address, std::vector<std::string> options,
                           SideLaunchers launchers)
    : address(std::move(address)), options(std::move(options)), launchers(std::move(launchers))
{
}

// Meaningful only after startHost() has read the port; until then the port is 0.
std::string NetworkSides::joinAddress() const
{
    const bool v6 = address.find(':') != std::string::npos;
    return (v6 ? "[" + address + "]" : address) + ":" + std::to_string(hostPort);
}

::testing::AssertionResult NetworkSides::startBoth()
{
    const ::testing::AssertionResult host = startHost();
    // The joiner is not created after a failed host start, so joiner() and waitForBoth() must not
    // be used then.
    if (!host)
        return host;
    return startJoiner(joinerRecording());
}

::testing::AssertionResult NetworkSides::startHost()
{
    const bool v6 = address.find(':') != std::string::npos;
    std::vector<std::string> arguments = options;
    for (const char* argument : {"--mute", "--record"})
        arguments.emplace_back(argument);
    // The path must come straight after "--record", the last argument the loop added.
    arguments.push_back(hostRecording());
    arguments.emplace_back("--host");
    // Port 0 lets the system pick a free port, so the real one is known only from the line the
    // host prints.
    arguments.push_back((v6 ? "[" + address + "]" : address) + ":0");
    if (!relayAddress.empty())
    {
        arguments.emplace_back("--relay");
        arguments.push_back(relayAddress);
    }
    hostGame = launchedGame(launchers.host, arguments);
    const ::testing::AssertionResult started = hostGame->startUp();
    if (!started)
        return started;
    const std::regex waiting("Waiting for a player on port ([0-9]+)\\. Code: ([A-Z0-9-]+)");
    const auto deadline = std::chrono::steady_clock::now() + kWaitingLineTimeout;
    while (std::chrono::steady_clock::now() < deadline)
    {
        for (const std::string& line : hostGame->process().lines())
        {
            std::smatch found;
            // The whole line must match. "Waiting for a player on port 4000. Code: KX7-M4Q-R2P"
            // gives port 4000 and code "KX7-M4Q-R2P", dashes included.
            if (std::regex_match(line, found, waiting))
            {
                hostPort = std::stoi(found[1].str());
                joinCode = found[2].str();
                return ::testing::AssertionSuccess();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ::testing::AssertionFailure() << "the host printed no port and code\n"
                                         << hostGame->trace();
}

::testing::AssertionResult NetworkSides::startJoiner(const std::string& recording)
{
    std::vector<std::string> arguments = options;
    for (const char* argument : {"--mute", "--record"})
        arguments.emplace_back(argument);
    arguments.push_back(recording);
    // With a relay set, the host's address is left out, so a match that begins shows the relay and
    // code were enough.
    if (relayAddress.empty())
    {
        arguments.emplace_back("--join");
        arguments.push_back(joinAddress());
    }
    else
    {
        arguments.emplace_back("--relay");
        arguments.push_back(relayAddress);
    }
    arguments.emplace_back("--code");
    arguments.push_back(joinCode);
    // On a second call this assignment destroys the earlier joiner before the new one starts up.
    joinerGame = launchedGame(launchers.joiner, arguments);
    return joinerGame->startUp();
}

::testing::AssertionResult NetworkSides::waitForBoth(const std::string& prefix,
                                                     std::chrono::seconds timeout)
{
    // One deadline covers both sides: if the host takes 70 of 100 seconds, the joiner has 30 left.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (RunningGame* side : {hostGame.get(), joinerGame.get()})
    {
        for (;;)
        {
            // One snapshot serves both the search and the size it is compared with, as the output
            // may grow between two reads.
            const std::vector<std::string> lines = side->process().lines();
            if (findLineStarting(lines, prefix) < lines.size())
                break;
            if (std::chrono::steady_clock::now() >= deadline || !side->process().isRunning())
                return ::testing::AssertionFailure()
                       << (side == hostGame.get() ? "the host" : "the joiner")
                       << " printed no line starting with \"" << prefix << "\"\nhost:\n"
                       << hostGame->trace() << "\njoiner:\n"
                       << joinerGame->trace();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult NetworkSides::closeBoth()
{
    // A joiner that fails to close returns at once, and the host is not asked to close.
    const ::testing::AssertionResult joinerClosed = joinerGame->closeCleanly();
    if (!joinerClosed)
        return joinerClosed;
    return hostGame->closeCleanly();
}

std::unique_ptr<RunningGame> launchedGame(const std::vector<std::string>& launcher,
                                          std::vector<std::string> arguments)
{
    // The code below takes the launcher's first word as the program, so it needs at least one.
    if (launcher.empty())
        return std::make_unique<RunningGame>(sourceDirectory(), std::move(arguments));
    // The launcher runs the game with its own arguments after it; the display is the X
    // server's socket file, which any network namespace reaches.
    std::vector<std::string> launched(launcher.begin() + 1, launcher.end());
    // With launcher {"ip", "netns", "exec", NAME} and argument "--mute", "ip" is run with "netns
    // exec NAME", the game's path and "--mute".
    launched.push_back(gameBinary());
    launched.insert(launched.end(), arguments.begin(), arguments.end());
    return std::make_unique<RunningGame>(sourceDirectory(), std::move(launched),
                                         std::vector<std::string>{}, launcher.front());
}

// A file that cannot be opened gives an empty list, just as an empty file does, so check the size
// before using front().
std::vector<std::string> readLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Two spaces in a row give an empty word between them: "a  b" becomes "a", "" and "b". A single
// trailing space adds none.
std::vector<std::string> splitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; std::getline(in, word, ' ');)
        words.push_back(word);
    return words;
}

// Order and repeats are kept, so the lists of two sides can be compared entry by entry.
std::vector<std::string> matchLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> visits;
    for (const std::string& line : lines)
    {
        if (line.compare(0, 6, "Visit ") == 0)
            visits.push_back(line);
    }
    return visits;
}

bool hasLineStarting(const std::vector<std::string>& lines, const std::string& prefix)
{
    return findLineStarting(lines, prefix) < lines.size();
}

std::vector<std::string> replayLines(const std::string& recording, const std::string& untilPrefix,
                                     std::chrono::seconds timeout)
{
    RunningGame replay(sourceDirectory(), {"--mute", "--replay", recording});
    // An empty result can mean that the replay did not start.
    if (!replay.startUp())
        return {};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!hasLineStarting(replay.process().lines(), untilPrefix) &&
           std::chrono::steady_clock::now() < deadline && replay.process().isRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Read before closing, so the result leaves out what is printed during the close. After a
    // timeout or an early exit it may lack the awaited line, which the caller has to check.
    const std::vector<std::string> lines = replay.process().lines();
    replay.closeCleanly();
    return lines;
}
