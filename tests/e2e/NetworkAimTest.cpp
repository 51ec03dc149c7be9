// The mouse and the aiming guide in a match over the network, between two real games.

#include "app/ReplayFile.hpp"
#include "e2e/NetworkSides.hpp"
#include "e2e/PointerMoves.hpp"
#include "game/UpdateInput.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace
{
using std::chrono::milliseconds;
using std::chrono::seconds;

/// The guide's struck-ball line, where it shows at the start: from the rack's apex on.
PixelRect struckLine(const Frame& frame)
{
    return RunningGame::worldArea(frame, 1.6f, -1.02f, 2.1f, -0.98f);
}
const Rgb kStruckYellow{255, 230, 0};

/// The updates whose aim is neither 0 nor one of the keys' steps.
long pointerTurns(const ReplayReading& reading)
{
    return static_cast<long>(std::count_if(reading.updates.begin(), reading.updates.end(),
                                           [](const UpdateInput& update)
                                           {
                                               const float size = std::fabs(update.aimDelta);
                                               return size != 0.0f && size != kAimStep &&
                                                      size != kFineAimStep;
                                           }));
}
} // namespace

TEST(NetworkMatchKeys, TheHostsMouseAimsAndShootsAndOnlyTheSideToPlaySeesItsGuide)
{
    NetworkSides sides("127.0.0.1", {});
    ASSERT_TRUE(sides.startBoth());
    ASSERT_TRUE(sides.waitForBoth("Visit 1: ", seconds(20)));
    RunningGame& host = sides.host();
    RunningGame& joiner = sides.joiner();

    // The host's turn: its guide shows; the joiner watches the plain aim line.
    const auto [hostFrame, hostShown] = host.grabFirstAimedFrame();
    ASSERT_TRUE(hostShown) << host.trace();
    const auto [joinerFrame, joinerShown] = joiner.grabFirstAimedFrame();
    ASSERT_TRUE(joinerShown) << joiner.trace();
    EXPECT_GT(hostFrame.count(struckLine(hostFrame), kStruckYellow), 20);
    EXPECT_EQ(joinerFrame.count(struckLine(joinerFrame), kStruckYellow), 0);

    // The joiner's mouse in the host's visit reaches nothing.
    drag(joiner, joinerFrame, b2Vec2(-1.75f, 0.0f), b2Vec2(-1.75f, -2.0f), 5);
    joiner.x().pointerButton(kRightButton, true);
    std::this_thread::sleep_for(milliseconds(400));
    joiner.x().pointerButton(kRightButton, false);

    // The host points the cue down the table's length a little off the rack, and shoots softly
    // with the right button.
    drag(host, hostFrame, b2Vec2(-1.0f, -1.3f), b2Vec2(-1.0f, -1.6f), 4);
    const std::size_t before = host.process().lineCount();
    host.x().pointerButton(kRightButton, true);
    const bool charged = host.process().waitForLine("Charging... 0.05", seconds(10), before);
    host.x().pointerButton(kRightButton, false);
    ASSERT_TRUE(charged) << host.trace();
    ASSERT_TRUE(sides.waitForBoth("Visit 2: ", seconds(40)));
    ASSERT_TRUE(sides.closeBoth());

    // Both sides recorded the same updates, the host's pointer turns among them, under the header
    // of any aim.
    const std::vector<std::string> hostLines = readLines(sides.hostRecording());
    const std::vector<std::string> joinerLines = readLines(sides.joinerRecording());
    ASSERT_FALSE(hostLines.empty());
    ASSERT_FALSE(joinerLines.empty());
    EXPECT_EQ(hostLines[0].rfind("velmora-replay 3 network ", 0), 0u) << hostLines[0];
    EXPECT_EQ(joinerLines[0].rfind("velmora-replay 3 network ", 0), 0u) << joinerLines[0];
    const std::size_t shared = std::min(hostLines.size(), joinerLines.size());
    EXPECT_EQ(std::vector<std::string>(hostLines.begin() + 1, hostLines.begin() + shared),
              std::vector<std::string>(joinerLines.begin() + 1, joinerLines.begin() + shared));
    const ReplayReading reading = readReplay(sides.hostRecording());
    ASSERT_TRUE(reading.error.empty()) << reading.error;
    EXPECT_GE(pointerTurns(reading), 1);
    const long held = static_cast<long>(
        std::count_if(reading.updates.begin(), reading.updates.end(),
                      [](const UpdateInput& update) { return update.spaceHeld; }));
    EXPECT_GE(held, 5);
    EXPECT_LT(held, 40) << "the joiner's right button charged nothing";
}
