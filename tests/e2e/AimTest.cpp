#include "app/ReplayFile.hpp"
#include "e2e/PointerMoves.hpp"
#include "e2e/RunningGame.hpp"
#include "game/UpdateInput.hpp"
#include "support/TemporaryDirectory.hpp"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

namespace
{
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr seconds kLineTimeout{10};
constexpr seconds kVisitEndTimeout{30};
constexpr milliseconds kSettle = kPointerSettle;
/// The cue ball's start, metres.
const b2Vec2 kCueStart(-2.75f, -1.0f);

/// The world point the window's pixel (x, y) shows, at its top-left corner, as SFML maps it.
b2Vec2 worldOf(const Frame& frame, int x, int y)
{
    return b2Vec2(static_cast<float>(x) * 9.0f / static_cast<float>(frame.width()) - 4.5f,
                  static_cast<float>(y) * 6.75f / static_cast<float>(frame.height()) - 3.375f);
}

/// Waits until the game has printed a line starting with `prefix`; false on timeout.
bool waitForPrefix(RunningGame& game, const std::string& prefix, seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline && game.process().isRunning())
    {
        for (const std::string& line : game.process().lines())
        {
            if (line.rfind(prefix, 0) == 0)
                return true;
        }
        std::this_thread::sleep_for(milliseconds(50));
    }
    return false;
}

float angleFromCueBall(b2Vec2 point)
{
    return std::atan2(point.y - kCueStart.y, point.x - kCueStart.x);
}

/// The aim after the recorded updates before the first one with Space held, as the game adds
/// them up from its first aim, along +x; and how many of them held Space.
struct RecordedAim
{
    float aim = 0.0f;
    long spaceHeld = 0;
    long fineSteps = 0;
    long keySteps = 0;
    long otherTurns = 0;
};

RecordedAim aimOf(const ReplayReading& reading)
{
    RecordedAim recorded;
    bool charging = false;
    for (const UpdateInput& update : reading.updates)
    {
        charging = charging || update.spaceHeld;
        recorded.spaceHeld += update.spaceHeld ? 1 : 0;
        if (charging)
            continue;
        recorded.aim += update.aimDelta;
        const float size = std::fabs(update.aimDelta);
        if (size == kFineAimStep)
            ++recorded.fineSteps;
        else if (size == kAimStep)
            ++recorded.keySteps;
        else if (size != 0.0f)
            ++recorded.otherTurns;
    }
    return recorded;
}
} // namespace

TEST(AimingWithTheMouse, InAMatchADragAimsShiftAimsATenthAndTheRightButtonChargesAndShoots)
{
    TemporaryDirectory directory;
    const std::string path = directory.path("mouse.replay");
    std::vector<std::string> played;
    const b2Vec2 pointed(-1.75f, -0.5f);
    const b2Vec2 dragged(-1.75f, -1.5f);
    float expected = 0.0f;
    {
        RunningGame game(sourceDirectory(), {"--versus", "player", "--record", path});
        ASSERT_TRUE(game.startUp());
        ASSERT_TRUE(game.process().waitForLine("Visit 1: Player 1 to play", kLineTimeout))
            << game.trace();
        const auto [frame, shown] = game.grabFirstAimedFrame();
        ASSERT_TRUE(shown) << game.trace();

        // Shift with Right, then Right alone: a tenth of the step, then the step.
        game.x().pressKey(XK_Shift_L);
        game.x().pressKey(XK_Right);
        std::this_thread::sleep_for(kSettle);
        game.x().releaseKey(XK_Right);
        game.x().releaseKey(XK_Shift_L);
        game.x().pressKey(XK_Right);
        std::this_thread::sleep_for(milliseconds(150));
        game.x().releaseKey(XK_Right);
        std::this_thread::sleep_for(kSettle);

        // A press points the cue at the pointer and a drag takes it round to where it ends.
        drag(game, frame, pointed, dragged, 8);
        // With Shift held a drag turns it a tenth as far; a notch of the wheel, a fine step.
        const auto [x, y] = pixelOf(frame, dragged);
        const b2Vec2 from = worldOf(frame, x, y);
        const b2Vec2 to = worldOf(frame, x, y + 60);
        game.x().pressKey(XK_Shift_L);
        std::this_thread::sleep_for(milliseconds(100));
        drag(game, frame, from, to, 6);
        game.x().releaseKey(XK_Shift_L);
        game.x().clickButton(kWheelUp);
        std::this_thread::sleep_for(kSettle);
        expected = angleFromCueBall(from) + 0.1f * (angleFromCueBall(to) - angleFromCueBall(from)) +
                   kFineAimStep;

        // The right button held charges, and its release shoots.
        const std::size_t before = game.process().lineCount();
        game.x().pointerButton(kRightButton, true);
        const bool charged = game.process().waitForLine("Charging... 0.3", kLineTimeout, before);
        game.x().pointerButton(kRightButton, false);
        ASSERT_TRUE(charged) << game.trace();
        // The visit ends once the table rests, whoever plays the next.
        ASSERT_TRUE(waitForPrefix(game, "Visit 2: ", kVisitEndTimeout)) << game.trace();
        ASSERT_TRUE(game.closeCleanly());
        played = game.process().lines();
    }

    const ReplayReading reading = readReplay(path);
    ASSERT_TRUE(reading.error.empty()) << reading.error;
    EXPECT_EQ(readWholeFile(path).substr(0, 30), "velmora-replay 3 match player\n");
    const RecordedAim recorded = aimOf(reading);
    EXPECT_GE(recorded.fineSteps, 3) << "Shift with Right for 0.3 s";
    EXPECT_GE(recorded.keySteps, 2) << "Right for 0.15 s";
    EXPECT_GE(recorded.otherTurns, 2) << "the pointer's turns";
    EXPECT_NEAR(recorded.aim, expected, 0.002f) << "the aim as the mouse left it";
    EXPECT_GE(recorded.spaceHeld, 30);

    // The recording replays to the same lines.
    RunningGame replay(sourceDirectory(), {"--replay", path});
    ASSERT_TRUE(replay.startUp());
    ASSERT_TRUE(replay.process().waitForLine(played.back(), seconds(40), played.size() - 1))
        << replay.trace();
    ASSERT_TRUE(replay.closeCleanly());
    const std::vector<std::string> replayed = replay.process().lines();
    ASSERT_GE(replayed.size(), played.size());
    EXPECT_EQ(std::vector<std::string>(replayed.begin(), replayed.begin() + played.size()), played)
        << "session:\n"
        << formatLines(played) << "replay:\n"
        << formatLines(replayed);
}

TEST(AimingWithTheMouse, OnTheFreeTableTheMouseAndShiftDoNothing)
{
    TemporaryDirectory directory;
    const std::string path = directory.path("free.replay");
    RunningGame game(sourceDirectory(), {"--record", path});
    ASSERT_TRUE(game.startUp());
    const auto [frame, shown] = game.grabFirstAimedFrame();
    ASSERT_TRUE(shown) << game.trace();
    const std::size_t from = game.process().lineCount();

    game.x().pressKey(XK_Shift_L);
    game.x().pressKey(XK_Right);
    std::this_thread::sleep_for(milliseconds(150));
    game.x().releaseKey(XK_Right);
    game.x().releaseKey(XK_Shift_L);
    drag(game, frame, b2Vec2(-1.75f, -0.5f), b2Vec2(-1.75f, -1.5f), 6);
    game.x().clickButton(kWheelUp);
    game.x().pointerButton(kRightButton, true);
    std::this_thread::sleep_for(milliseconds(600));
    game.x().pointerButton(kRightButton, false);
    std::this_thread::sleep_for(kSettle);
    ASSERT_TRUE(game.closeCleanly());

    EXPECT_EQ(readWholeFile(path).substr(0, 17), "velmora-replay 1\n");
    const ReplayReading reading = readReplay(path);
    ASSERT_TRUE(reading.error.empty()) << reading.error;
    const RecordedAim recorded = aimOf(reading);
    EXPECT_GE(recorded.keySteps, 2) << "Shift leaves the keys' step as it is";
    EXPECT_EQ(recorded.fineSteps, 0);
    EXPECT_EQ(recorded.otherTurns, 0);
    EXPECT_EQ(recorded.spaceHeld, 0);
    const std::vector<std::string> lines = game.process().lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(from), lines.end()),
              std::vector<std::string>())
        << "nothing charged";
}

TEST(AimingGuide, InAMatchAGhostBallAndTheStruckBallsLineShowAndTheOptionsTurnThemAndTheMouseOff)
{
    const Rgb yellow{255, 230, 0};
    // Between the ghost's centre, where the guide's line ends, and the rack's apex, where the
    // plain aim line ends; the struck ball's line beyond; the top of the ghost's ring.
    const auto pastTheGhost = [](const Frame& frame)
    { return RunningGame::worldArea(frame, 1.27f, -1.03f, 1.35f, -0.97f); };
    const auto struckLine = [](const Frame& frame)
    { return RunningGame::worldArea(frame, 1.6f, -1.02f, 2.1f, -0.98f); };
    const auto ghostTop = [](const Frame& frame)
    { return RunningGame::worldArea(frame, 1.1f, -1.19f, 1.35f, -1.12f); };

    Frame guided;
    {
        RunningGame game(sourceDirectory(), {"--versus", "player"});
        ASSERT_TRUE(game.startUp());
        const auto [frame, shown] = game.grabFirstAimedFrame();
        ASSERT_TRUE(shown) << game.trace();
        guided = frame;
        EXPECT_EQ(frame.count(pastTheGhost(frame), kAimRed), 0) << "the line ends at the ghost";
        EXPECT_GT(frame.count(struckLine(frame), yellow), 20);
        ASSERT_TRUE(game.closeCleanly());
    }

    TemporaryDirectory directory;
    const std::string path = directory.path("plain.replay");
    RunningGame game(sourceDirectory(),
                     {"--versus", "player", "--no-aim-guide", "--no-mouse-aim", "--record", path});
    ASSERT_TRUE(game.startUp());
    const auto [plain, shown] = game.grabFirstAimedFrame();
    ASSERT_TRUE(shown) << game.trace();
    EXPECT_GT(plain.count(pastTheGhost(plain), kAimRed), 5) << "the plain line reaches the ball";
    EXPECT_EQ(plain.count(struckLine(plain), yellow), 0);
    EXPECT_GT(plain.countDifferences(guided, ghostTop(plain)), 10) << "the ghost's ring";

    // Without the mouse, a drag and the right button do nothing; Shift still aims finely.
    drag(game, plain, b2Vec2(-1.75f, -0.5f), b2Vec2(-1.75f, -1.5f), 6);
    game.x().pointerButton(kRightButton, true);
    std::this_thread::sleep_for(milliseconds(400));
    game.x().pointerButton(kRightButton, false);
    game.x().pressKey(XK_Shift_R);
    game.x().pressKey(XK_Left);
    std::this_thread::sleep_for(milliseconds(150));
    game.x().releaseKey(XK_Left);
    game.x().releaseKey(XK_Shift_R);
    std::this_thread::sleep_for(kSettle);
    ASSERT_TRUE(game.closeCleanly());
    const ReplayReading reading = readReplay(path);
    ASSERT_TRUE(reading.error.empty()) << reading.error;
    const RecordedAim recorded = aimOf(reading);
    EXPECT_EQ(recorded.otherTurns, 0);
    EXPECT_EQ(recorded.spaceHeld, 0);
    EXPECT_GE(recorded.fineSteps, 2);
    EXPECT_EQ(recorded.keySteps, 0);
}
