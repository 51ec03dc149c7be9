/*
 * Checks the control sources that decide when an update is due and what it holds: keyboard,
 * replay, recorder and demo. The tests pass in elapsed times by hand, so pacing does not depend on
 * the real clock, except where the demo's bot needs real time to think. A source answers with an
 * empty optional while no update is due and with the whole update once one is. Sources nest: a
 * replay hands over to the keyboard source it owns, and a recorder wraps either while writing to a
 * file. The tests share a fixture that supplies the game passed to each call.
 */
#include "app/DemoSource.hpp"
#include "app/KeyboardSource.hpp"
#include "app/Recorder.hpp"
#include "app/ReplayFile.hpp"
#include "app/ReplaySource.hpp"
#include "game/GameManager.hpp"
#include "game/InputState.hpp"
#include "support/CoutCapture.hpp"
#include "support/TemporaryDirectory.hpp"

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
/// An update length as main measures one in steady play: a little over 1/60 s.
constexpr float kStep = 0.017f;

// Fields not set here keep their defaults, so a recorded update differs from an idle one only in
// its length and aim.
UpdateInput recordedUpdate(float seconds, float aimDelta)
{
    UpdateInput update;
    update.seconds = seconds;
    update.aimDelta = aimDelta;
    return update;
}

/// The sources read the game they feed; a game manager needs a display for its texture.
class ControlSources : public ::testing::Test
{
protected:
    // Members are built in declaration order and destroyed in reverse, so the context exists
    // before the game manager and outlives it.
    sf::Context context;
    CoutCapture quiet;
    GameManager game;
};
} // namespace

TEST_F(ControlSources, TheKeyboardGivesTheHeldKeysAtMainsPaceWithTheWholeTimeThatPassed)
{
    InputState input;
    KeyboardSource keyboard(input);
    input.press(sf::Keyboard::Space);
    input.press(sf::Keyboard::W);
    input.press(sf::Keyboard::E);
    input.press(sf::Keyboard::Left);

    EXPECT_FALSE(keyboard.nextUpdate(0.016f, game));
    // Exactly the interval is still too early: the keyboard's update comes only once more time
    // than that has passed.
    EXPECT_FALSE(keyboard.nextUpdate(kUpdateInterval, game));
    // A stall of 2.5 s comes back as one update of 2.5 s, neither clamped nor split into several.
    const std::optional<UpdateInput> stalled = keyboard.nextUpdate(2.5f, game);
    ASSERT_TRUE(stalled);
    EXPECT_EQ(stalled->seconds, 2.5f);
    EXPECT_TRUE(stalled->spaceHeld);
    EXPECT_EQ(stalled->move.x, 0.0f);
    EXPECT_EQ(stalled->move.y, -1.0f);
    EXPECT_EQ(stalled->rotation, 5.0f);
    EXPECT_EQ(stalled->aimDelta, -0.025f);
    EXPECT_FALSE(keyboard.wantsNewGame());
}

TEST_F(ControlSources, ARecordingPlaysAtItsOwnPaceWithItsOwnLengthsThenTheKeyboardTakesOver)
{
    InputState input;
    input.press(sf::Keyboard::Right);
    ReplaySource replay({recordedUpdate(0.05f, -0.025f), recordedUpdate(0.02f, 0.0f)},
                        std::make_unique<KeyboardSource>(input));

    // The first recorded update waited 0.05 s: an update due for the keyboard is not yet due.
    EXPECT_FALSE(replay.nextUpdate(0.03f, game));
    // The update is due because 0.051 is past the recorded 0.05, yet it carries 0.05, not the
    // measured time. Its aim is the recorded -0.025, although the held Right key would give
    // +0.025.
    const std::optional<UpdateInput> first = replay.nextUpdate(0.051f, game);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->seconds, 0.05f);
    EXPECT_EQ(first->aimDelta, -0.025f);

    // The keys held meanwhile do nothing while the recording lasts.
    EXPECT_FALSE(replay.nextUpdate(0.0199f, game));
    // An elapsed time equal to the recorded length is enough here, unlike the keyboard's interval,
    // which must be exceeded.
    const std::optional<UpdateInput> second = replay.nextUpdate(0.02f, game);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->seconds, 0.02f);
    EXPECT_EQ(second->aimDelta, 0.0f);
    EXPECT_TRUE(replay.isFinished());

    // With the recording used up the keyboard's pace applies: 0.016 is too short, while 0.017
    // gives an update with the measured length and the held key's aim.
    EXPECT_FALSE(replay.nextUpdate(0.016f, game));
    const std::optional<UpdateInput> keys = replay.nextUpdate(0.017f, game);
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->seconds, 0.017f);
    EXPECT_EQ(keys->aimDelta, 0.025f);
}

TEST_F(ControlSources, ARecorderWritesDownExactlyWhatItPassesOn)
{
    TemporaryDirectory directory;
    const std::string path = directory.path("passed.replay");
    const std::vector<UpdateInput> recorded = {recordedUpdate(0.0171f, 0.025f),
                                               recordedUpdate(0.0333f, 0.0f),
                                               recordedUpdate(0.0168f, -0.025f)};
    std::vector<UpdateInput> passed;
    {
        InputState idle;
        Recorder recorder(
            std::make_unique<ReplaySource>(recorded, std::make_unique<KeyboardSource>(idle)),
            std::make_unique<ReplayWriter>(path));
        // Five of these seven times yield an update. 0.01 is short of 0.0171, then 0.02 and 0.04
        // release the first two; the next 0.01 is short of 0.0168, 0.017 releases the third, and
        // the last two go to the keyboard. The block then ends, destroying the recorder and its
        // writer before the file is read.
        for (float elapsed : {0.01f, 0.02f, 0.04f, 0.01f, 0.017f, 0.0169f, 0.02f})
        {
            if (const std::optional<UpdateInput> update = recorder.nextUpdate(elapsed, game))
                passed.push_back(*update);
        }
    }
    const ReplayReading reading = readReplay(path);
    ASSERT_TRUE(reading.error.empty()) << reading.error;
    ASSERT_EQ(passed.size(), 5u);
    ASSERT_EQ(reading.updates.size(), passed.size());
    for (std::size_t i = 0; i < passed.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Exact comparison is intended: a length that changed in the file would alter the pace and
        // the play of a replay.
        EXPECT_EQ(reading.updates[i].seconds, passed[i].seconds);
        EXPECT_EQ(reading.updates[i].aimDelta, passed[i].aimDelta);
    }
    // The keyboard's two updates after the recording carry their own measured lengths.
    EXPECT_EQ(passed[3].seconds, 0.0169f);
    EXPECT_EQ(passed[4].seconds, 0.02f);
}

TEST_F(ControlSources, TheDemoRacksAFreshTableAboutThreeSecondsAfterItsBotFinishes)
{
    BotLimits oneShot;
    oneShot.mostShots = 1;
    DemoSource demo(1, oneShot);
    long updates = 0;
    bool keysPressed = false;
    // The bound keeps a bot that never finishes from hanging the test; the assertion after the
    // loop tells the two endings apart.
    while (!demo.bot().isFinished() && updates < 100000)
    {
        const std::optional<UpdateInput> update = demo.nextUpdate(kStep, game);
        ASSERT_TRUE(update);
        keysPressed = keysPressed || update->spaceHeld || update->move.x != 0.0f ||
                      update->move.y != 0.0f || update->aimDelta != 0.0f;
        game.play(*update);
        ++updates;
        ASSERT_FALSE(demo.wantsNewGame());
        // Updates come every few milliseconds in a window, not back to back.
        if (demo.bot().isThinking())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(demo.bot().isFinished());
    EXPECT_TRUE(keysPressed);
    EXPECT_EQ(demo.bot().report().shots, 1);

    // Resting: every update is due at main's pace and holds no key.
    int restingUpdates = 0;
    while (!demo.wantsNewGame() && restingUpdates < 1000)
    {
        // The early call must not count towards the pause. If its 0.016 s were added, the table
        // would be racked after about half the updates and the comparison with the pause below
        // would fail.
        EXPECT_FALSE(demo.nextUpdate(0.016f, game));
        const std::optional<UpdateInput> update = demo.nextUpdate(kStep, game);
        ASSERT_TRUE(update);
        EXPECT_FALSE(update->spaceHeld);
        EXPECT_EQ(update->aimDelta, 0.0f);
        EXPECT_EQ(update->move.x, 0.0f);
        ++restingUpdates;
    }
    EXPECT_NEAR(static_cast<float>(restingUpdates) * kStep, kDemoRackPause, kStep);

    GameManager fresh;
    // Starting a new game clears the request and restarts the bot with an empty report, so updates
    // flow again at once.
    demo.startNewGame(fresh);
    EXPECT_FALSE(demo.wantsNewGame());
    EXPECT_FALSE(demo.bot().isFinished());
    EXPECT_EQ(demo.bot().report().updates, 0);
    EXPECT_TRUE(demo.nextUpdate(kStep, fresh));
}
