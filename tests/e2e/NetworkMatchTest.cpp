// Two real games, each on an X server of its own, playing a match over a loopback connection.

#include "e2e/NetworkSides.hpp"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace
{
using std::chrono::milliseconds;
using std::chrono::seconds;

/// The bots plan and shoot; three visits can take a minute on a loaded machine.
constexpr seconds kVisitsTimeout{100};

class NetworkMatchOverLoopback : public ::testing::TestWithParam<const char*>
{
};

TEST_P(NetworkMatchOverLoopback, BotsOnBothSidesPlayTheSameVisitsAndRecordTheSameUpdates)
{
    NetworkSides sides(GetParam(), {"--demo", "--bot-level", "hard"});
    ASSERT_TRUE(sides.startBoth());
    ASSERT_TRUE(sides.waitForBoth("Visit 2: ", kVisitsTimeout));
    ASSERT_TRUE(sides.closeBoth());

    // Every visit's lines, on both sides, in the same words: the console names the players by
    // their names, the same on both screens' consoles.
    const std::vector<std::string> hostVisits = matchLines(sides.host().process().lines());
    const std::vector<std::string> joinerVisits = matchLines(sides.joiner().process().lines());
    ASSERT_GE(hostVisits.size(), 3u);
    const std::size_t common = std::min(hostVisits.size(), joinerVisits.size());
    EXPECT_EQ(std::vector<std::string>(hostVisits.begin(), hostVisits.begin() + common),
              std::vector<std::string>(joinerVisits.begin(), joinerVisits.begin() + common));

    // The two recordings hold the same updates, the watching side's up to where it was closed.
    const std::vector<std::string> hostUpdates = readLines(sides.hostRecording());
    const std::vector<std::string> joinerUpdates = readLines(sides.joinerRecording());
    ASSERT_GT(joinerUpdates.size(), 100u);
    ASSERT_EQ(hostUpdates.front(), joinerUpdates.front());
    // The header says it was a network match, under whose rules, between whom, the host first.
    EXPECT_EQ(hostUpdates.front(),
              "velmora-replay 2 network rules race names 8 Player 1 8 Player 2");
    const std::size_t shared = std::min(hostUpdates.size(), joinerUpdates.size());
    EXPECT_EQ(std::vector<std::string>(hostUpdates.begin(), hostUpdates.begin() + shared),
              std::vector<std::string>(joinerUpdates.begin(), joinerUpdates.begin() + shared));

    // Replaying either recording prints the match's lines again.
    for (const std::string& recording : {sides.hostRecording(), sides.joinerRecording()})
    {
        const std::vector<std::string> replayed =
            replayLines(recording, "Visit 2: ", kVisitsTimeout);
        const std::vector<std::string> replayedVisits = matchLines(replayed);
        ASSERT_GE(replayedVisits.size(), 3u) << recording;
        EXPECT_EQ(std::vector<std::string>(hostVisits.begin(), hostVisits.begin() + 3),
                  std::vector<std::string>(replayedVisits.begin(), replayedVisits.begin() + 3))
            << recording;
    }
}

INSTANTIATE_TEST_SUITE_P(Ipv4AndIpv6, NetworkMatchOverLoopback,
                         ::testing::Values("127.0.0.1", "::1"));

TEST(NetworkMatchKeys, ASoftShotOnTheHostIsSeenOnTheJoinerAndTheJoinersKeysWaitTheirTurn)
{
    NetworkSides sides("127.0.0.1", {});
    ASSERT_TRUE(sides.startBoth());
    ASSERT_TRUE(sides.waitForBoth("Visit 1: ", seconds(20)));

    // The joiner drives and shoots during the host's visit: nothing of it may reach the table.
    RunningGame& joiner = sides.joiner();
    joiner.x().pressKey(XK_w);
    joiner.x().pressKey(XK_space);
    std::this_thread::sleep_for(milliseconds(600));
    joiner.x().releaseKey(XK_space);
    joiner.x().releaseKey(XK_w);

    RunningGame& host = sides.host();
    host.x().pressKey(XK_space);
    std::this_thread::sleep_for(milliseconds(100));
    host.x().releaseKey(XK_space);
    // The soft shot reaches nothing; the visit ends once the cue ball rests, on both sides.
    ASSERT_TRUE(sides.waitForBoth("Visit 2: ", seconds(40)));
    ASSERT_TRUE(sides.closeBoth());

    const std::vector<std::string> hostUpdates = readLines(sides.hostRecording());
    const std::vector<std::string> joinerUpdates = readLines(sides.joinerRecording());
    ASSERT_GT(joinerUpdates.size(), 60u);
    const std::size_t shared = std::min(hostUpdates.size(), joinerUpdates.size());
    EXPECT_EQ(std::vector<std::string>(hostUpdates.begin(), hostUpdates.begin() + shared),
              std::vector<std::string>(joinerUpdates.begin(), joinerUpdates.begin() + shared));
    // In the host's visit no update moved the cube: the joiner's W never reached the stream.
    for (std::size_t i = 1; i < shared; ++i)
    {
        const std::vector<std::string> fields = splitWords(hostUpdates[i]);
        ASSERT_EQ(fields.size(), 6u) << hostUpdates[i];
        EXPECT_EQ(fields[2] + fields[3], "00") << "update " << i << ": " << hostUpdates[i];
    }
}
TEST(NetworkInvite, TheHostPrintsItsInviteAfterItsCodeCtrlCCopiesItAndAFriendJoinsWithTheLinkAlone)
{
    NetworkSides sides("127.0.0.1", {});
    ASSERT_TRUE(sides.startHost());
    const std::string invite =
        "velmora:join?code=" + sides.code() + "&a=127.0.0.1:" + std::to_string(sides.port());
    const std::vector<std::string> lines = sides.host().process().lines();
    const auto waiting = std::find_if(lines.begin(), lines.end(),
                                      [](const std::string& line)
                                      { return line.rfind("Waiting for a player", 0) == 0; });
    ASSERT_TRUE(waiting != lines.end() && waiting + 1 != lines.end()) << sides.host().trace();
    EXPECT_EQ(*(waiting + 1), "Invite: " + invite);

    // Ctrl+C in the host's window copies the invite for a chat.
    RunningGame& host = sides.host();
    host.x().pressKey(XK_Control_L);
    host.x().tapKey(XK_c);
    host.x().releaseKey(XK_Control_L);
    std::string copied;
    for (int tries = 0; tries < 20 && copied.empty(); ++tries)
        copied = host.x().clipboardText(milliseconds(500));
    EXPECT_EQ(copied, invite);

    // As a desktop's link handler starts it: the link is the only argument but the sound's.
    RunningGame joiner(sourceDirectory(), {"--mute", invite});
    ASSERT_TRUE(joiner.startUp());
    const auto deadline = std::chrono::steady_clock::now() + seconds(20);
    while (!hasLineStarting(joiner.process().lines(), "Joined ") &&
           std::chrono::steady_clock::now() < deadline && joiner.process().isRunning())
        std::this_thread::sleep_for(milliseconds(100));
    EXPECT_TRUE(hasLineStarting(joiner.process().lines(), "Joined Player 1's match"))
        << joiner.trace();
    ASSERT_TRUE(joiner.closeCleanly());
    ASSERT_TRUE(sides.host().closeCleanly());
}
} // namespace
