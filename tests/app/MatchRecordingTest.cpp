#include "app/InputState.hpp"
#include "app/MatchSource.hpp"
#include "app/Recorder.hpp"
#include "app/ReplayFile.hpp"
#include "app/ReplaySource.hpp"
#include "game/GameManager.hpp"
#include "support/CoutCapture.hpp"
#include "support/SoakDriver.hpp"
#include "support/TemporaryDirectory.hpp"

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// Measured update lengths as main passes them: a little over 1/60 s, uneven.
const float kLengths[] = {1.0f / 58.37f, 1.0f / 59.93f, 1.0f / 50.03f, 1.0f / 42.71f,
                          1.0f / 59.51f, 1.0f / 56.29f, 1.0f / 58.83f, 1.0f / 32.17f};
constexpr long kMostUpdates = 40000;
/// Updates the player holds Space for a soft shot.
constexpr int kSoftShot = 6;

float lengthOf(long update)
{
    return kLengths[static_cast<std::size_t>(update) % std::size(kLengths)];
}

MatchBots inlineBots()
{
    MatchBots bots;
    bots.planning = Planning::Inline;
    return bots;
}

/// The player's hands in a match against the bot: at each of their visits, a soft shot.
void playTheKeys(const MatchSource& play, InputState& keys, int& spaceUpdates)
{
    if (!play.takesKeys())
        return;
    if (spaceUpdates == 0)
        keys.press(sf::Keyboard::Space);
    if (++spaceUpdates > kSoftShot)
    {
        keys.release(sf::Keyboard::Space);
        spaceUpdates = 0;
    }
}

/// A match against the bot on a display, recorded or replayed as main plays it.
class MatchRecording : public ::testing::Test
{
protected:
    /// Replays `updates`, then plays `extra` updates more from whoever's turn it is.
    void replay(const std::vector<UpdateInput>& updates, long extra = 0,
                const std::function<bool()>& enough = {})
    {
        auto made = std::make_unique<MatchSource>(*game, MatchMode::VersusBot, keys, inlineBots());
        play = made.get();
        replaying = std::make_unique<ReplaySource>(updates, std::move(made));
        for (long i = 0; i < static_cast<long>(updates.size()) + extra; ++i)
        {
            if (enough && enough())
                break;
            const float length = i < static_cast<long>(updates.size())
                                     ? updates[static_cast<std::size_t>(i)].seconds
                                     : lengthOf(i);
            const std::optional<UpdateInput> update = replaying->nextUpdate(length, *game);
            ASSERT_TRUE(update) << "update " << i;
            game->play(*update);
            play->played(*game, update->seconds);
        }
    }

    sf::Context context;
    TemporaryDirectory directory;
    std::unique_ptr<GameManager> game;
    InputState keys;
    MatchSource* play = nullptr;
    std::unique_ptr<ReplaySource> replaying;
};
} // namespace

TEST_F(MatchRecording, AMatchReplaysExactlyAndPlayGoesOnFromWhereTheRecordingRunsOut)
{
    const std::string path = directory.path("match.replay");
    std::vector<std::string> playedLines;
    GameState played;
    std::size_t updatesPlayed = 0;
    std::size_t botVisitStarts = 0;
    {
        CoutCapture output;
        GameManager table;
        InputState hands;
        auto made = std::make_unique<MatchSource>(table, MatchMode::VersusBot, hands, inlineBots());
        MatchSource& match = *made;
        Recorder recorder(
            std::move(made),
            std::make_unique<ReplayWriter>(
                path, replayHeader(RecordedMatch{MatchMode::VersusBot, BotLevel::Normal})));
        // The player's soft shot, the bot's visit, and the player's next shot.
        int spaceUpdates = 0;
        for (long i = 0; i < kMostUpdates && table.shotsFired() < 3; ++i)
        {
            playTheKeys(match, hands, spaceUpdates);
            const std::optional<UpdateInput> update = recorder.nextUpdate(lengthOf(i), table);
            ASSERT_TRUE(update);
            table.play(*update);
            match.played(table, update->seconds);
            ++updatesPlayed;
            if (botVisitStarts == 0 && match.match().sideToPlay() == Side::Second)
                botVisitStarts = updatesPlayed;
        }
        ASSERT_EQ(table.shotsFired(), 3);
        playedLines = output.lines();
        played = captureState(table);
    }
    ASSERT_GT(botVisitStarts, 0u) << "the bot had a visit";

    const ReplayReading reading = readReplay(path);
    ASSERT_TRUE(reading.error.empty()) << reading.error;
    ASSERT_TRUE(reading.match.has_value());
    EXPECT_EQ(reading.match->mode, MatchMode::VersusBot);
    EXPECT_EQ(reading.match->level, BotLevel::Normal);
    ASSERT_EQ(reading.updates.size(), updatesPlayed);

    // The whole recording: the same lines, the same table.
    {
        CoutCapture output;
        game = std::make_unique<GameManager>();
        replay(reading.updates);
        EXPECT_TRUE(replaying->isFinished());
        EXPECT_EQ(output.lines(), playedLines);
        const GameState replayed = captureState(*game);
        EXPECT_TRUE(isBitIdentical(played, replayed)) << firstDifference(played, replayed);
    }

    // Cut off as the bot begins its visit: a fresh bot takes it over and shoots.
    {
        CoutCapture output;
        game = std::make_unique<GameManager>();
        const std::vector<UpdateInput> cut(reading.updates.begin(),
                                           reading.updates.begin() +
                                               static_cast<std::ptrdiff_t>(botVisitStarts + 10));
        replay(cut, kMostUpdates, [this] { return game->shotsFired() == 2; });
        EXPECT_TRUE(replaying->isFinished());
        EXPECT_EQ(game->shotsFired(), 2);
        EXPECT_EQ(play->match().sideToPlay(), Side::Second);
        EXPECT_FALSE(play->takesKeys());
    }

    // Cut off in the player's first visit: the keys play on from there.
    {
        CoutCapture output;
        game = std::make_unique<GameManager>();
        const std::vector<UpdateInput> cut(reading.updates.begin(), reading.updates.begin() + 2);
        replay(cut);
        EXPECT_TRUE(play->takesKeys());
        keys.press(sf::Keyboard::Left);
        const std::optional<UpdateInput> update = replaying->nextUpdate(lengthOf(0), *game);
        ASSERT_TRUE(update);
        EXPECT_EQ(update->aimDelta, -kAimStep);
    }
}
