/*
 * Plays matches against the bot with scripted keys, writes their updates to a replay file, then
 * reads the file back and replays it on a fresh game, which must print the same lines and end in a
 * bit-identical state. While a match is played, a Recorder wraps the MatchSource; in the fixture's
 * replays a ReplaySource wraps it and lets the match go on when the recording runs out. The tests
 * keep plain pointers into these chains, valid only while the PlayedGame that owns the chain
 * lives. Each recording game ends with its block, before its file is read.
 */
#include "app/MatchSource.hpp"
#include "app/PlayOptions.hpp"
#include "app/Recorder.hpp"
#include "app/ReplayFile.hpp"
#include "app/ReplaySource.hpp"
#include "game/GameManager.hpp"
#include "game/InputState.hpp"
#include "support/PlayedGame.hpp"
#include "support/TemporaryDirectory.hpp"

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// Measured update lengths as main passes them: a little over 1/60 s, uneven.
const float kLengths[] = {1.0f / 58.37f, 1.0f / 59.93f, 1.0f / 50.03f, 1.0f / 42.71f,
                          1.0f / 59.51f, 1.0f / 56.29f, 1.0f / 58.83f, 1.0f / 32.17f};
// Upper limit for one call of play, so a match that stalls ends in a failed check of the shots
// fired and not in an endless loop.
constexpr long kMostUpdates = 40000;
/// Updates the player holds Space for a soft shot.
constexpr int kSoftShot = 6;

// Goes round the eight lengths by the update's number: update 9 gets kLengths[1], as 9 % 8 is 1.
// The length depends on nothing but the number, so a later game can carry on with the same series.
float lengthOf(long update)
{
    return kLengths[static_cast<std::size_t>(update) % std::size(kLengths)];
}

// Inline planning happens within the updates and not on a worker thread, so the number of updates
// a bot thinks for does not hang on the machine's speed.
MatchBots inlineBots()
{
    MatchBots bots;
    bots.planning = Planning::Inline;
    return bots;
}

/// The player's hands in a match against the bot: at each of their visits, a soft shot.
void playTheKeys(const MatchSource& play, InputState& keys, int& spaceUpdates)
{
    // Outside the player's turn neither the keys nor the count are touched.
    if (!play.takesKeys())
        return;
    if (spaceUpdates == 0)
        keys.press(sf::Keyboard::Space);
    // The first call presses Space and the seventh, where the count reaches 7, releases it, so
    // Space is down across six updates. The count goes back to 0, ready for the next visit's shot.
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
    /// A fresh game on which a match against the bot is played, first from `recorded`, then by
    /// the keys and the bot.
    std::unique_ptr<PlayedGame> replayGame(const std::vector<UpdateInput>& recorded)
    {
        return std::make_unique<PlayedGame>(
            [&](const GameManager& game)
            {
                auto made =
                    std::make_unique<MatchSource>(game, MatchMode::VersusBot, keys, inlineBots());
                // The pointers are taken before the move leaves made empty; the objects themselves
                // stay where they are on the heap. Each call of replayGame points play and
                // replaying at the newest game's chain.
                play = made.get();
                auto chain = std::make_unique<ReplaySource>(recorded, std::move(made));
                replaying = chain.get();
                return chain;
            });
    }

    // Gives the thread an OpenGL context without opening a window. Declared first, it outlives the
    // other members.
    sf::Context context;
    TemporaryDirectory directory;
    InputState keys;
    // Neither pointer owns anything: both dangle once the game that replayGame made last is
    // destroyed.
    const MatchSource* play = nullptr;
    const ReplaySource* replaying = nullptr;
};
} // namespace

// One recording is used three times: whole, cut off early in the bot's visit, and cut off in the
// player's first visit. The two cuts show that whoever is to play takes over from the position the
// recording left.
TEST_F(MatchRecording, AMatchReplaysExactlyAndPlayGoesOnFromWhereTheRecordingRunsOut)
{
    const std::string path = directory.path("match.replay");
    std::vector<std::string> playedLines;
    GameState played;
    long updatesPlayed = 0;
    long botVisitStarts = 0;
    {
        // The recorded player has keys of their own, so none held here is still down in the
        // fixture's keys when the replays begin.
        InputState hands;
        const MatchSource* match = nullptr;
        PlayedGame recording(
            [&](const GameManager& game)
            {
                auto made =
                    std::make_unique<MatchSource>(game, MatchMode::VersusBot, hands, inlineBots());
                match = made.get();
                return std::make_unique<Recorder>(
                    std::move(made),
                    std::make_unique<ReplayWriter>(
                        path, replayHeader(RecordedMatch{MatchMode::VersusBot, BotLevel::Normal})));
            });
        // The player's soft shot, the bot's visit, and the player's next shot.
        int spaceUpdates = 0;
        recording.play(
            lengthOf,
            [&](long i)
            {
                // Notes the first update at which the bot's side is to play; 0 means that it has
                // not come yet. The cut below is measured from it.
                if (botVisitStarts == 0 && match->match().sideToPlay() == Side::Second)
                    botVisitStarts = i;
                // Returning false ends play, here as soon as the third shot has been fired.
                if (recording.game().shotsFired() >= 3)
                    return false;
                playTheKeys(*match, hands, spaceUpdates);
                return true;
            },
            kMostUpdates);
        ASSERT_EQ(recording.game().shotsFired(), 3);
        playedLines = recording.lines();
        played = recording.state();
        updatesPlayed = recording.updates();
    }
    ASSERT_GT(botVisitStarts, 0) << "the bot had a visit";

    const ReplayReading reading = readReplay(path);
    ASSERT_TRUE(reading.error.empty()) << reading.error;
    ASSERT_TRUE(reading.match.has_value());
    EXPECT_EQ(reading.match->mode, MatchMode::VersusBot);
    EXPECT_EQ(reading.match->level, BotLevel::Normal);
    // Each update played must be in the file once; a missing or extra one would shift everything
    // after it.
    ASSERT_EQ(static_cast<long>(reading.updates.size()), updatesPlayed);

    // The whole recording: the same lines, the same table.
    {
        const std::unique_ptr<PlayedGame> whole = replayGame(reading.updates);
        whole->replay(reading.updates);
        // Checks that the recording was used up, so the comparison below covers the whole match
        // and not just a beginning.
        EXPECT_TRUE(replaying->isFinished());
        EXPECT_EQ(whole->lines(), playedLines);
        const GameState replayed = whole->state();
        EXPECT_TRUE(isBitIdentical(played, replayed)) << firstDifference(played, replayed);
    }

    // Cut off as the bot begins its visit: a fresh bot takes it over and shoots.
    {
        // Reaches ten updates past the start of the bot's visit: if that began at update 500, the
        // cut holds updates 0 to 509. The player's shot is inside it, the bot's is not.
        const std::vector<UpdateInput> cut(reading.updates.begin(),
                                           reading.updates.begin() +
                                               static_cast<std::ptrdiff_t>(botVisitStarts + 10));
        const std::unique_ptr<PlayedGame> cutGame = replayGame(cut);
        cutGame->replay(cut);
        EXPECT_TRUE(replaying->isFinished());
        // Carries the series of lengths on from where the cut stopped: after 510 updates the next
        // length is number 510 % 8 = 6, as it was in the recorded match.
        cutGame->play([&](long i) { return lengthOf(static_cast<long>(cut.size()) + i); },
                      [&](long) { return cutGame->game().shotsFired() < 2; }, kMostUpdates);
        // The first shot came from the recording, so the second is the fresh bot's. Play stops
        // right after it, while the visit is still the bot's and the keys are off.
        EXPECT_EQ(cutGame->game().shotsFired(), 2);
        EXPECT_EQ(play->match().sideToPlay(), Side::Second);
        EXPECT_FALSE(play->takesKeys());
    }

    // Cut off in the player's first visit: the keys play on from there.
    {
        // Two updates are fewer than the six Space is held for, so no shot has been fired and the
        // visit is still the player's.
        const std::vector<UpdateInput> cut(reading.updates.begin(), reading.updates.begin() + 2);
        const std::unique_ptr<PlayedGame> cutGame = replayGame(cut);
        cutGame->replay(cut);
        EXPECT_TRUE(play->takesKeys());
        keys.press(sf::Keyboard::Left);
        // Asks the source directly and does not play the answer, as only the update it makes from
        // the keys matters here.
        const std::optional<UpdateInput> update =
            cutGame->source().nextUpdate(lengthOf(0), cutGame->game());
        ASSERT_TRUE(update);
        EXPECT_EQ(update->aimDelta, -kAimStep);
    }
}

// Checks that the file keeps aims that are not whole key steps. It counts the exact values among
// the updates read back, then replays the whole match.
TEST_F(MatchRecording, AMatchAimedFinelyAndByThePointerRecordsItsAimsExactlyAndReplaysExactly)
{
    const std::string path = directory.path("fine.replay");
    std::vector<std::string> playedLines;
    GameState played;
    long playerVisits = 0;
    {
        InputState hands;
        hands.setFinerAims(true);
        const MatchSource* match = nullptr;
        PlayedGame recording(
            [&](const GameManager& game)
            {
                auto made =
                    std::make_unique<MatchSource>(game, MatchMode::VersusBot, hands, inlineBots());
                match = made.get();
                return std::make_unique<Recorder>(
                    std::move(made),
                    std::make_unique<ReplayWriter>(
                        path, replayHeader(RecordedMatch{MatchMode::VersusBot, BotLevel::Normal})));
            });
        // At each of the player's visits: a turn of the pointer's, Shift with Right, a soft shot.
        // How many of the three shots are the player's depends on the bot's pots.
        int visitUpdate = 0;
        recording.play(
            lengthOf,
            [&](long)
            {
                if (recording.game().shotsFired() >= 3)
                    return false;
                // Clears the pointer before each update, so a turn set below lasts for one update
                // only. It also lets go of the held pointer once the script stops pressing it,
                // which releases the shot.
                hands.setPointer(0.0f, false);
                // Setting the count back to 0 while the keys are off makes the script start afresh
                // at the player's next visit.
                if (!match->takesKeys())
                {
                    visitUpdate = 0;
                    return true;
                }
                ++visitUpdate;
                if (visitUpdate == 1)
                {
                    ++playerVisits;
                    hands.setPointer(-0.123456789f, false);
                }
                if (visitUpdate == 2)
                {
                    hands.press(sf::Keyboard::LShift);
                    hands.press(sf::Keyboard::Right);
                }
                // Pressed at update 2 and released at update 12, the keys act on updates 2 to 11:
                // ten fine steps a visit, the number counted below.
                if (visitUpdate == 12)
                {
                    hands.release(sf::Keyboard::Right);
                    hands.release(sf::Keyboard::LShift);
                }
                // The shot is charged with the pointer and not with Space: held for updates 13 to
                // 18, let go at 19.
                if (visitUpdate > 12 && visitUpdate <= 12 + kSoftShot)
                    hands.setPointer(0.0f, true);
                return true;
            },
            kMostUpdates);
        ASSERT_EQ(recording.game().shotsFired(), 3);
        playedLines = recording.lines();
        played = recording.state();
    }

    // With position 0, rfind can match only at the very start, so this checks the first line of
    // the file.
    EXPECT_EQ(readWholeFile(path).rfind("velmora-replay 3 match bot normal\n", 0), 0u);
    const ReplayReading reading = readReplay(path);
    ASSERT_TRUE(reading.error.empty()) << reading.error;
    EXPECT_EQ(reading.aims, AimRange::AnyAngle);
    // Compares with == on purpose: an aim that came back even slightly rounded must not be
    // counted.
    const auto count = [&](float aimDelta)
    {
        return std::count_if(reading.updates.begin(), reading.updates.end(),
                             [&](const UpdateInput& update)
                             { return update.aimDelta == aimDelta; });
    };
    ASSERT_GE(playerVisits, 1);
    EXPECT_EQ(count(-0.123456789f), playerVisits) << "the pointer's turn at each player's visit";
    EXPECT_EQ(count(kFineAimStep), 10 * playerVisits);

    const std::unique_ptr<PlayedGame> whole = replayGame(reading.updates);
    whole->replay(reading.updates);
    EXPECT_TRUE(replaying->isFinished());
    EXPECT_EQ(whole->lines(), playedLines);
    const GameState replayed = whole->state();
    EXPECT_TRUE(isBitIdentical(played, replayed)) << firstDifference(played, replayed);
}

// The same updates are replayed under two headers. With the rules named, the match must come out
// as it was played; with the name left out, it must be scored as a race.
TEST_F(MatchRecording, AnEightBallMatchReplaysUnderItsRulesAndOneNamingNoRulesAsARace)
{
    const std::string path = directory.path("eight-ball.replay");
    // Serves both the match source and the file's header, so the rules written down are the ones
    // played.
    const RecordedMatch recorded{MatchMode::VersusBot, BotLevel::Normal, "eight-ball"};
    std::vector<std::string> playedLines;
    GameState played;
    {
        InputState hands;
        const MatchSource* match = nullptr;
        PlayedGame recording(
            [&](const GameManager& game)
            {
                auto made = std::make_unique<MatchSource>(game, MatchMode::VersusBot, hands,
                                                          inlineBots(), recorded.rules);
                match = made.get();
                return std::make_unique<Recorder>(
                    std::move(made), std::make_unique<ReplayWriter>(path, replayHeader(recorded)));
            });
        // The player's soft shot, a foul that touches nothing; the bot's two visits; the
        // player's next shot.
        int spaceUpdates = 0;
        recording.play(
            lengthOf,
            [&](long)
            {
                if (recording.game().shotsFired() >= 4)
                    return false;
                playTheKeys(*match, hands, spaceUpdates);
                return true;
            },
            kMostUpdates);
        ASSERT_EQ(recording.game().shotsFired(), 4);
        playedLines = recording.lines();
        played = recording.state();
    }
    // Makes sure the recorded match holds something only the eight-ball rules report, or the race
    // below would have nothing to differ in.
    ASSERT_NE(std::find(playedLines.begin(), playedLines.end(), "Foul by You: no ball hit"),
              playedLines.end());

    // Read back and played as main plays a recording: the match and its rules from the header.
    const auto replayOf = [this](const ReplayReading& reading)
    {
        // Takes the match and the updates from what was read, not from this test's own settings,
        // so a rule lost in the file would show. The options are moved into the source, so the
        // factory is good for one call.
        PlayOptions options;
        options.match = reading.match;
        options.replayed = reading.updates;
        auto game = std::make_unique<PlayedGame>(
            [&](const GameManager& table)
            { return makeControlSource(std::move(options), table, keys); });
        game->replay(reading.updates);
        return game;
    };
    const ReplayReading reading = readReplay(path);
    ASSERT_TRUE(reading.error.empty()) << reading.error;
    ASSERT_TRUE(reading.match.has_value());
    EXPECT_EQ(reading.match->rules, "eight-ball");
    {
        const std::unique_ptr<PlayedGame> replayed = replayOf(reading);
        EXPECT_EQ(replayed->lines(), playedLines);
        const GameState state = replayed->state();
        EXPECT_TRUE(isBitIdentical(played, state)) << firstDifference(played, state);
    }

    // The same updates under a header that names no rules, as recordings were made before there
    // were others: a race. The bot drags the aim, so the header keeps the version that holds any
    // aim.
    std::string text = readWholeFile(path);
    ASSERT_EQ(text.rfind("velmora-replay 3 ", 0), 0u);
    // Replaces the first line up to its line end, which stays, so every update after it is
    // unchanged.
    text.replace(0, text.find('\n'), "velmora-replay 3 match bot normal");
    const ReplayReading asRace = parseReplay(text, "race.replay");
    ASSERT_TRUE(asRace.error.empty()) << asRace.error;
    EXPECT_EQ(asRace.match->rules, "race");
    // The soft shot that was a foul under eight-ball now just ends a visit with nothing potted,
    // and no line may begin with "Foul by ".
    const std::vector<std::string> raceLines = replayOf(asRace)->lines();
    EXPECT_NE(std::find(raceLines.begin(), raceLines.end(),
                        "Visit 1 ends: You potted 0. Score: You 0, Bot 0"),
              raceLines.end());
    EXPECT_EQ(std::find_if(raceLines.begin(), raceLines.end(),
                           [](const std::string& line) { return line.rfind("Foul by ", 0) == 0; }),
              raceLines.end());
}
