// Two real games, each in a network namespace of its own and on an X server of its own, playing
// over a wide-area path between them: a delay that varies, lost frames, and silent partitions.

#include "app/CommandLine.hpp"
#include "e2e/NetworkSides.hpp"
#include "e2e/WidePath.hpp"
#include "net/Handshake.hpp"
#include "net/NetPeer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

/// A path between two homes far apart: 60 ms each way, give or take 20, and one frame in fifty
/// lost.
constexpr PathFaults kFarPath{60, 20, 2};
/// The bots park the cube, plan and shoot; over the far path a visit takes up to a minute on a
/// loaded machine.
constexpr seconds kVisitTimeout{100};
constexpr seconds kVisitsTimeout{240};
constexpr std::chrono::minutes kWholeMatchTimeout{20};
/// A partition the match survives, and one longer than the time a lost connection has to come
/// back.
constexpr seconds kShortPartition{50};
constexpr seconds kLongPartition{70};
/// A joiner tries again every second after a loss; with the handshake's round trips over the
/// far path the match is back within a few seconds of the path.
constexpr seconds kBackTimeout{5};
/// How soon a side notices a loss, and a little more.
constexpr seconds kLossTimeout{10};
constexpr seconds kAbandonTimeout{kLongPartition + seconds(10)};
constexpr seconds kLineTimeout{20};
constexpr int kRoundTripPings = 10;
constexpr milliseconds kVisitReadInterval{10};

/// Waits until `game` has printed a line starting with `prefix`.
::testing::AssertionResult printsLineStarting(RunningGame& game, const std::string& prefix,
                                              seconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!hasLineStarting(game.process().lines(), prefix))
    {
        if (Clock::now() >= deadline || !game.process().isRunning())
            return ::testing::AssertionFailure() << "no line starting with \"" << prefix << "\"\n"
                                                 << game.trace();
        std::this_thread::sleep_for(milliseconds(50));
    }
    return ::testing::AssertionSuccess();
}

/// When the test first read each visit's lines on either side, host first.
using VisitTimes = std::array<std::map<std::string, Clock::time_point>, 2>;

/// The line that gives a match's result: "Player 1 wins 8-7" or "Draw 7-7"; empty while none.
std::string resultLine(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
    {
        if (line.rfind("Draw ", 0) == 0 || line.find(" wins ") != std::string::npos)
            return line;
    }
    return {};
}

bool hasResultLine(const std::vector<std::string>& lines)
{
    return !resultLine(lines).empty();
}

/// Reads both sides' lines every few milliseconds until each has printed what `ended` looks
/// for, noting in `seen` when each visit's line was first read on each side.
::testing::AssertionResult
timeVisitsUntil(NetworkSides& sides,
                const std::function<bool(const std::vector<std::string>&)>& ended, seconds timeout,
                VisitTimes& seen)
{
    const auto deadline = Clock::now() + timeout;
    for (;;)
    {
        bool both = true;
        for (std::size_t side = 0; side < seen.size(); ++side)
        {
            RunningGame& game = side == 0 ? sides.host() : sides.joiner();
            const std::vector<std::string> lines = game.process().lines();
            for (const std::string& visit : matchLines(lines))
                seen[side].emplace(visit, Clock::now());
            both = both && ended(lines);
        }
        if (both)
            return ::testing::AssertionSuccess();
        if (Clock::now() >= deadline || !sides.host().process().isRunning() ||
            !sides.joiner().process().isRunning())
            return ::testing::AssertionFailure()
                   << "not both sides came to the end they were waited for\nhost:\n"
                   << sides.host().trace() << "\njoiner:\n"
                   << sides.joiner().trace();
        std::this_thread::sleep_for(kVisitReadInterval);
    }
}

/// Expects what both sides printed of the match and recorded of it to agree: the same visits,
/// no table that differed, and the same updates up to where the shorter recording ends.
void expectTheSameMatch(NetworkSides& sides, std::size_t leastUpdates)
{
    const std::vector<std::string> hostLines = sides.host().process().lines();
    const std::vector<std::string> joinerLines = sides.joiner().process().lines();
    const std::vector<std::string> hostVisits = matchLines(hostLines);
    const std::vector<std::string> joinerVisits = matchLines(joinerLines);
    const std::size_t common = std::min(hostVisits.size(), joinerVisits.size());
    EXPECT_EQ(std::vector<std::string>(hostVisits.begin(), hostVisits.begin() + common),
              std::vector<std::string>(joinerVisits.begin(), joinerVisits.begin() + common));
    EXPECT_FALSE(hasLineStarting(hostLines, "The tables differed")) << sides.host().trace();
    EXPECT_FALSE(hasLineStarting(joinerLines, "The tables differed")) << sides.joiner().trace();

    // A recording's header names the version that holds any aim once a dragged aim is in it: a
    // side that recorded one the other never received has it alone. The rest must agree.
    const auto withoutVersion = [](std::vector<std::string> lines)
    {
        const std::string prefix = "velmora-replay ";
        if (!lines.empty() && lines.front().rfind(prefix, 0) == 0)
            lines.front().erase(0, lines.front().find(' ', prefix.size()));
        return lines;
    };
    const std::vector<std::string> hostUpdates = withoutVersion(readLines(sides.hostRecording()));
    const std::vector<std::string> joinerUpdates =
        withoutVersion(readLines(sides.joinerRecording()));
    const std::size_t shared = std::min(hostUpdates.size(), joinerUpdates.size());
    EXPECT_GT(shared, leastUpdates);
    EXPECT_EQ(std::vector<std::string>(hostUpdates.begin(), hostUpdates.begin() + shared),
              std::vector<std::string>(joinerUpdates.begin(), joinerUpdates.begin() + shared));
}

/// Bots on both sides of the far path: the host in the host's namespace, listening on its
/// address there (`HostAddress`, IPv4 or IPv6), and the joiner in the joiner's.
template <const char* HostAddress> class FarPathMatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(path.setUp());
        const std::optional<double> roundTrip = path.roundTripMilliseconds(kRoundTripPings);
        ASSERT_TRUE(roundTrip.has_value()) << path.wireLogs();
        std::cout << "Round trip over the far path: " << *roundTrip << " ms" << std::endl;
        RecordProperty("round_trip_ms", std::to_string(*roundTrip));
    }

    WidePath path{kFarPath};
    NetworkSides sides{
        HostAddress, {"--demo", "--bot-level", "hard"}, {path.hostPrefix(), path.joinerPrefix()}};
};

using NetworkWidePath = FarPathMatch<WidePath::kHostAddress>;
using NetworkWholeMatch = FarPathMatch<WidePath::kHostAddress6>;

TEST_F(NetworkWholeMatch,
       TwoBotsOverIpv6ThroughDelayJitterAndLossEndTheMatchWithTheSameResultOnBothSides)
{
    ASSERT_TRUE(sides.startBoth());
    // Fifteen balls at the bots' pace: several minutes of play in real time.
    VisitTimes seen;
    ASSERT_TRUE(timeVisitsUntil(sides, hasResultLine, kWholeMatchTimeout, seen));
    EXPECT_EQ(resultLine(sides.host().process().lines()),
              resultLine(sides.joiner().process().lines()));
    // Lost frames are sent again long before either side takes the silence for a loss (once
    // a side is closed, the other says it lost the connection).
    for (RunningGame* side : {&sides.host(), &sides.joiner()})
        EXPECT_FALSE(hasLineStarting(side->process().lines(), "Connection lost")) << side->trace();

    ASSERT_TRUE(sides.closeBoth());
    expectTheSameMatch(sides, 1000);

    // How far behind the watching side printed each visit's lines: a sample of its lag, one or
    // two a visit, to within the reading's interval. Too few for a percentile, so it is shown,
    // not held to a bound.
    std::cout << "Watching side behind, by visit line (s):";
    double most = 0.0;
    for (const auto& [line, hostAt] : seen[0])
    {
        const auto joinerAt = seen[1].find(line);
        if (joinerAt == seen[1].end())
            continue;
        const double behind =
            std::abs(std::chrono::duration<double>(joinerAt->second - hostAt).count());
        most = std::max(most, behind);
        std::cout << " " << behind;
    }
    std::cout << "; at most " << most << std::endl;
    RecordProperty("visit_line_lag_max_s", std::to_string(most));
}

TEST_F(NetworkWidePath, ASilentPartitionOfFiftySecondsEndsWithTheMatchBackAndNothingLost)
{
    ASSERT_TRUE(sides.startBoth());
    ASSERT_TRUE(sides.waitForBoth("Visit 1: ", kVisitTimeout));
    ASSERT_TRUE(path.cut());
    const auto cutAt = Clock::now();
    ASSERT_TRUE(sides.waitForBoth("Connection lost: ", kLossTimeout));
    std::this_thread::sleep_until(cutAt + kShortPartition);
    ASSERT_TRUE(path.mend());
    const auto mendedAt = Clock::now();

    // The joiner's next try, a second at most after the path's return, gets through.
    ASSERT_TRUE(printsLineStarting(sides.joiner(), "Back in the match", kBackTimeout));
    const double backSeconds = std::chrono::duration<double>(Clock::now() - mendedAt).count();
    std::cout << "Back in the match " << backSeconds << " s after the path" << std::endl;
    RecordProperty("back_after_s", std::to_string(backSeconds));
    ASSERT_TRUE(printsLineStarting(sides.host(), "Player 2 is back", kBackTimeout));

    // Play goes on from where it stood, and both sides see the same of it.
    ASSERT_TRUE(sides.waitForBoth("Visit 3: ", kVisitsTimeout));
    for (RunningGame* side : {&sides.host(), &sides.joiner()})
        EXPECT_FALSE(hasLineStarting(side->process().lines(), "Match abandoned")) << side->trace();
    ASSERT_TRUE(sides.closeBoth());
    expectTheSameMatch(sides, 200);
}

TEST_F(NetworkWidePath, ASilentPartitionOfSeventySecondsAbandonsTheMatchAndTakesNoOneBack)
{
    ASSERT_TRUE(sides.startBoth());
    // A visit played first, so that both recordings hold what both sides saw of it.
    ASSERT_TRUE(sides.waitForBoth("Visit 2: ", kVisitTimeout));
    ASSERT_TRUE(path.cut());
    const auto cutAt = Clock::now();
    // Each side gives up a minute after it noticed the silence, while the path is still cut.
    ASSERT_TRUE(sides.waitForBoth("Match abandoned: ", kAbandonTimeout));
    for (RunningGame* side : {&sides.host(), &sides.joiner()})
        EXPECT_TRUE(hasLineStarting(side->process().lines(),
                                    "Match abandoned: the other side did not come back within " +
                                        std::to_string(static_cast<int>(kRejoinSeconds)) + " s"))
            << side->trace();
    std::this_thread::sleep_until(cutAt + kLongPartition);
    ASSERT_TRUE(path.mend());

    // A joiner started again once the path is back is refused: the match is over.
    std::unique_ptr<RunningGame> again = launchedGame(
        path.joinerPrefix(), {"--mute", "--join", sides.joinAddress(), "--code", sides.code()});
    ASSERT_TRUE(again->startUp());
    ASSERT_TRUE(
        printsLineStarting(*again, "No match: the host refused: the match is over", kLineTimeout));
    EXPECT_TRUE(again->closeCleanly(kExitNoMatch));
    // Nor did the first joiner, whose tries went on until it gave up, come back.
    for (RunningGame* side : {&sides.host(), &sides.joiner()})
    {
        const std::vector<std::string> lines = side->process().lines();
        EXPECT_FALSE(hasLineStarting(lines, "Back in the match")) << side->trace();
        EXPECT_FALSE(hasLineStarting(lines, "Player 2 is back")) << side->trace();
    }
    ASSERT_TRUE(sides.closeBoth());
    expectTheSameMatch(sides, 100);
}

TEST_F(NetworkWidePath, AJoinToAnAddressThatDropsEverythingSaysNoAnswerWithinTheHandshakeTime)
{
    const std::string address = std::string(WidePath::kSilentAddress) + ":48110";
    std::unique_ptr<RunningGame> joiner =
        launchedGame(path.joinerPrefix(), {"--mute", "--join", address, "--code", "KX7M4QR2P"});
    const auto startedAt = Clock::now();
    ASSERT_TRUE(joiner->startUp());
    ASSERT_TRUE(printsLineStarting(*joiner,
                                   "No match: no answer from " + address + " within " +
                                       std::to_string(static_cast<int>(kHandshakeSeconds)) + " s",
                                   kLineTimeout));
    const double saidAfter = std::chrono::duration<double>(Clock::now() - startedAt).count();
    std::cout << "No answer said " << saidAfter << " s after the start" << std::endl;
    EXPECT_LT(saidAfter, kHandshakeSeconds + 5.0);
    EXPECT_TRUE(joiner->closeCleanly(kExitNoMatch));
}
} // namespace
