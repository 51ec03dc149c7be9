#include "app/DemoSource.hpp"
#include "app/KeyboardSource.hpp"
#include "app/Recorder.hpp"
#include "app/ReplayFile.hpp"
#include "app/ReplaySource.hpp"
#include "game/GameManager.hpp"
#include "game/InputState.hpp"
#include "support/PlayedGame.hpp"
#include "support/TemporaryDirectory.hpp"

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
/// Measured update lengths as main passes them: a little over 1/60 s, uneven, now and then a
/// stall; none of them a short decimal.
const float kLengths[] = {1.0f / 58.37f, 1.0f / 59.93f, 1.0f / 50.03f, 1.0f / 42.71f,
                          1.0f / 59.51f, 0.25f / 1.03f, 1.0f / 56.29f, 1.0f / 58.83f,
                          1.0f / 32.17f, 1.0f / 58.79f};
/// The recording runs for at least this many updates, and on until it holds a break, a later shot
/// and a pocketed ball: how many updates the bot's worker needs for that depends on the build and
/// the machine's load, since the updates go on while it plans.
constexpr long kUpdates = 4000;
constexpr long kMostUpdates = 40000;
} // namespace

TEST(RecordAndReplay, ReplayingARecordedGameEndsBitIdenticalWithTheSameLinesOfPlay)
{
    sf::Context context;
    TemporaryDirectory directory;
    const std::string path = directory.path("demo.replay");

    // The bot plays and is recorded: it breaks and takes shots, dragging the aim and planning on
    // its worker thread while the updates go on.
    std::vector<std::string> playedLines;
    GameState played;
    int shots = 0;
    long updatesPlayed = 0;
    {
        const DemoSource* demo = nullptr;
        PlayedGame recording(
            [&](const GameManager&)
            {
                auto made = std::make_unique<DemoSource>(3);
                demo = made.get();
                return std::make_unique<Recorder>(std::move(made),
                                                  std::make_unique<ReplayWriter>(path));
            });
        recording.play([](long i)
                       { return kLengths[static_cast<std::size_t>(i) % std::size(kLengths)]; },
                       [&](long i)
                       {
                           if (i >= kUpdates && demo->bot().report().shots >= 2 &&
                               recording.game().pocketedCount() > 0)
                               return false;
                           // Updates come every few milliseconds in a window, not back to back.
                           if (demo->bot().isThinking())
                               std::this_thread::sleep_for(std::chrono::milliseconds(1));
                           return true;
                       },
                       kMostUpdates);
        shots = demo->bot().report().shots;
        playedLines = recording.lines();
        played = recording.state();
        updatesPlayed = recording.updates();
    }
    ASSERT_GE(shots, 2) << "the recording should hold a break and a shot after it";

    const ReplayReading reading = readReplay(path);
    ASSERT_TRUE(reading.error.empty()) << reading.error;
    ASSERT_EQ(static_cast<long>(reading.updates.size()), updatesPlayed);

    InputState idle;
    const ReplaySource* replay = nullptr;
    PlayedGame replaying(
        [&](const GameManager&)
        {
            auto made = std::make_unique<ReplaySource>(reading.updates,
                                                       std::make_unique<KeyboardSource>(idle));
            replay = made.get();
            return made;
        });
    replaying.replay(reading.updates);
    EXPECT_TRUE(replay->isFinished());

    const GameState replayed = replaying.state();
    EXPECT_TRUE(isBitIdentical(played, replayed)) << firstDifference(played, replayed);
    EXPECT_GT(played.pocketedCount, 0);
    EXPECT_EQ(replaying.lines(), playedLines);
}
