/*
 * Records a match through a real recorder while the fixture is set up, reads the file back, and
 * drives fresh games from the updates read, comparing their printed lines and final state with
 * those of the recorded game. The fixture holds that reference result and a pointer to the
 * replaying source of the game last built, so replayGame() has to run before playOut() or
 * endsAsPlayed(). The last test stands apart from the fixture: it starts a new match partway and
 * expects two recordings in the folder, each with its own header and count of updates.
 */
#include "app/MatchSource.hpp"
#include "app/Recorder.hpp"
#include "app/RecordingFolder.hpp"
#include "app/ReplayFile.hpp"
#include "app/ReplayListing.hpp"
#include "app/ReplaySource.hpp"
#include "game/GameManager.hpp"
#include "game/InputState.hpp"
#include "support/PlayedGame.hpp"
#include "support/TemporaryDirectory.hpp"

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A two-player match recorded as the menu records it, with its visit lines, then played back at
// every pace the player can choose, paused and skipped through: each time the same lines and the
// same table at the end as at its own pace.

namespace
{
/// Measured update lengths as main passes them: a little over 1/60 s, uneven.
const float kLengths[] = {1.0f / 58.37f, 1.0f / 59.93f, 1.0f / 50.03f, 1.0f / 42.71f,
                          1.0f / 59.51f, 1.0f / 56.29f, 1.0f / 58.83f, 1.0f / 32.17f};
// Bound handed to play(). The lengths above average about 0.02 s, so this leaves room for some 800
// s of play.
constexpr long kMostUpdates = 40000;
/// Updates each player holds Space for: a soft shot.
constexpr int kSoftShot = 6;
/// The visits recorded: the match stops as the fourth begins.
constexpr int kVisitsRecorded = 3;

/// A recorded match and what playing it printed and left.
struct Recorded
{
    // Taken from the file read back, not from the live game, so a replay also tests what the file
    // kept.
    std::vector<UpdateInput> updates;
    std::vector<std::string> lines;
    GameState state;
};

// GoogleTest builds a new fixture for each test, so each one records its own match into its own
// temporary directory. A failed ASSERT in SetUp keeps the test body from running on half a
// recording.
class ReplayPace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string header = replayHeader(RecordedMatch{MatchMode::VersusPlayer});
        RecordingFolder folder(directory.path("recordings") + "/", 5);
        InputState hands;
        // Borrowed from the source inside the recorder, so it is valid only while `recording`
        // lives.
        const MatchSource* match = nullptr;
        PlayedGame recording(
            [&](const GameManager& game)
            {
                auto made = std::make_unique<MatchSource>(game, MatchMode::VersusPlayer, hands);
                // The pointer is taken before the move below, after which the recorder owns the
                // source.
                match = made.get();
                RecorderExtras extras;
                // These notes are what the listing test later finds as the last visit.
                extras.notesVisits = true;
                return std::make_unique<Recorder>(std::move(made), folder.open(header),
                                                  std::move(extras));
            });
        int spaceUpdates = 0;
        // The eight lengths are used in turn, update 8 taking the first again.
        recording.play([](long update) { return kLengths[static_cast<std::size_t>(update) % 8]; },
                       [&](long)
                       {
                           // Visits count from 1, so the number reaches 4 as soon as the third
                           // visit is over.
                           if (match->match().visitNumber() > kVisitsRecorded)
                               return false;
                           // The game runs on without keys, and the count below stands still, so a
                           // hold is measured only in updates that take keys.
                           if (!match->takesKeys())
                               return true;
                           if (spaceUpdates == 0)
                               hands.press(sf::Keyboard::Space);
                           // The call that presses counts as the first. Calls 1 to 6 return with
                           // Space down; the seventh makes the count 7, releases the key and
                           // resets the count, so the next call that takes keys starts another
                           // shot.
                           if (++spaceUpdates > kSoftShot)
                           {
                               hands.release(sf::Keyboard::Space);
                               spaceUpdates = 0;
                           }
                           return true;
                       },
                       kMostUpdates);
        // Shows that play stopped at the fourth visit and not at the bound on updates.
        ASSERT_EQ(match->match().visitNumber(), kVisitsRecorded + 1);
        // Lines of play may still be waiting in memory, so the recorder is finished before the
        // file is read.
        recording.source().finish();
        ASSERT_EQ(folder.recordings().size(), 1u);
        path = folder.recordings().front();
        played.lines = recording.lines();
        played.state = recording.state();
        const ReplayReading reading = readReplay(path);
        ASSERT_TRUE(reading.error.empty()) << reading.error;
        // One update read for each one played: none lost, none added.
        ASSERT_EQ(static_cast<long>(reading.updates.size()), recording.updates());
        played.updates = reading.updates;
    }

    /// A fresh game that plays the recording back, then two players' keys.
    std::unique_ptr<PlayedGame> replayGame()
    {
        return std::make_unique<PlayedGame>(
            [this](const GameManager& game)
            {
                // The replay wraps a match source, which takes over with the players' keys when
                // the recorded updates run out.
                auto chain = std::make_unique<ReplaySource>(
                    played.updates,
                    std::make_unique<MatchSource>(game, MatchMode::VersusPlayer, keys));
                // Each call overwrites this pointer, and the game returned owns what it points to:
                // it must not be used after that game is gone.
                replaying = chain.get();
                return chain;
            });
    }

    /// Plays the rest of the recording on `game`, each update due after its length divided by
    /// the pace chosen.
    void playOut(PlayedGame& game)
    {
        // play() numbers its updates from 0 on each call. After 30 updates already played, its
        // update 0 is the recording's index 30.
        const long from = game.updates();
        game.play(
            [&](long update)
            {
                const auto index = static_cast<std::size_t>(from + update);
                // Only the wait is divided: at 4x, an update recorded as 0.02 s is offered after
                // 0.005 s.
                return played.updates[index].seconds / static_cast<float>(replaying->speed());
            },
            [&](long) { return !replaying->isFinished(); }, kMostUpdates);
    }

    ::testing::AssertionResult endsAsPlayed(PlayedGame& game)
    {
        // Asked first, because a replay cut short would differ in its lines and state too, and
        // those messages would hide the cause.
        if (!replaying->isFinished())
            return ::testing::AssertionFailure() << "the recording did not play out";
        if (game.lines() != played.lines)
            return ::testing::AssertionFailure() << "other lines than at its own pace";
        const GameState replayed = game.state();
        // Compared bit for bit, with no tolerance, so even the smallest drift in the replayed
        // table fails.
        if (!isBitIdentical(played.state, replayed))
            return ::testing::AssertionFailure() << firstDifference(played.state, replayed);
        return ::testing::AssertionSuccess();
    }

    // Keeps an OpenGL context for the graphics the games load. As a fixture member it outlives the
    // games, which are locals of the tests.
    sf::Context context;
    TemporaryDirectory directory;
    // No test of the fixture presses anything here, so whatever a replayed game does comes from
    // the recording.
    InputState keys;
    std::string path;
    Recorded played;
    ReplaySource* replaying = nullptr;
};
} // namespace

TEST_F(ReplayPace, TheMenusRecordingTellsEachVisitToTheListAndReplaysAsPlayed)
{
    // The fourth visit had begun when recording stopped, but the last one told is the third, the
    // last to be completed. Its result is empty because the match was not played to an end.
    const ReplayListing listing = listRecording(path);
    ASSERT_TRUE(listing.isPlayable()) << listing.problem;
    ASSERT_TRUE(listing.lastVisit.has_value());
    EXPECT_EQ(listing.lastVisit->number, kVisitsRecorded);
    EXPECT_TRUE(listing.lastVisit->result.empty());
    EXPECT_EQ(
        listingText(listing).detail.rfind("Player 1 v Player 2: unfinished after 3 visits", 0), 0u)
        << listingText(listing).detail;

    const std::unique_ptr<PlayedGame> game = replayGame();
    game->replay(played.updates);
    EXPECT_TRUE(endsAsPlayed(*game));
}

TEST_F(ReplayPace, AtEveryPaceItPlaysEveryUpdateWholeAndEndsAsAtItsOwn)
{
    // One, two and three presses give 2x, 4x and 8x, which is 1 << presses; the fourth has to
    // leave the speed at 8.
    for (int presses = 1; presses <= 4; ++presses)
    {
        SCOPED_TRACE(presses);
        const std::unique_ptr<PlayedGame> game = replayGame();
        for (int i = 0; i < presses; ++i)
            replaying->faster();
        // Past 8x there is no faster pace.
        EXPECT_EQ(replaying->speed(), presses == 4 ? 8 : 1 << presses);
        // Not due before its length at that pace.
        EXPECT_FALSE(game->source().nextUpdate(played.updates[0].seconds /
                                                   static_cast<float>(replaying->speed()) * 0.9f,
                                               game->game()));
        // The early poll above was refused and used nothing up, so this starts from the first
        // recorded update.
        playOut(*game);
        EXPECT_TRUE(endsAsPlayed(*game));
    }
}

TEST_F(ReplayPace, PausedItHoldsStillAndSkippedItPlaysOnAtOnceToTheNextVisitThenEndsAsPlayed)
{
    const std::unique_ptr<PlayedGame> game = replayGame();
    // The controls are offered while the recording plays; the end of this test expects null once
    // it has played out.
    ASSERT_EQ(game->source().replayControls(), replaying);
    replaying->faster();
    // One press gave 2x, so half of each recorded length is enough to make it due.
    game->play([this](long update) { return played.updates[update].seconds / 2.0f; },
               [](long update) { return update < 30; }, kMostUpdates);
    replaying->togglePause();
    EXPECT_TRUE(replaying->isPaused());
    EXPECT_EQ(game->source().statusLine()->find("[Replay paused]") != std::string::npos, true);
    // However long the wait, up to an hour here, a paused replay gives no update.
    for (const float waited : {0.1f, 5.0f, 3600.0f})
        EXPECT_FALSE(game->source().nextUpdate(waited, game->game()));
    replaying->togglePause();
    replaying->slower();
    EXPECT_EQ(replaying->speed(), 1);
    // The time waited in the pause counts for nothing: the next update waits its whole length.
    EXPECT_FALSE(game->source().nextUpdate(3600.0f, game->game()));

    // N: every update is due at once until the second visit begins, and none is left out.
    const Match& match = *game->source().playedMatch();
    // The 30 updates played so far must still lie in the first visit, or the skip would aim at a
    // later one.
    ASSERT_EQ(match.visitNumber(), 1);
    replaying->skipToNextVisit();
    EXPECT_TRUE(game->source().isCatchingUp());
    // No time is passed at all, so the loop advances only if the skip makes updates due at once.
    game->play([](long) { return 0.0f; }, [&](long) { return match.visitNumber() == 1; },
               kMostUpdates);
    EXPECT_EQ(match.visitNumber(), 2);
    EXPECT_FALSE(replaying->isFinished());
    EXPECT_EQ(game->lines().back(), "Visit 2: Player 2 to play");
    // The first update after the skip is timed again.
    EXPECT_FALSE(game->source().nextUpdate(0.0f, game->game()));
    EXPECT_FALSE(game->source().isCatchingUp());
    // Goes on from the count of updates already played, those of the skip included, so the final
    // comparison would show any that was dropped.
    playOut(*game);
    EXPECT_TRUE(endsAsPlayed(*game));
    EXPECT_EQ(game->source().replayControls(), nullptr);
}

TEST(MenuRecording, EachNewMatchGetsARecordingOfItsOwnWithItsHeaderAndNoLineSaid)
{
    sf::Context context;
    TemporaryDirectory directory;
    RecordingFolder folder(directory.path("recordings") + "/", 5);
    const std::string header = replayHeader(RecordedMatch{MatchMode::VersusPlayer});
    InputState hands;
    std::vector<std::string> said;
    // The factory opens the first recording itself; the recorder asks nextRecording for the one
    // after it. The lambdas hold references to the folder, header and list, which are declared
    // before the game and so outlive it.
    PlayedGame game(
        [&](const GameManager& made)
        {
            RecorderExtras extras;
            extras.notesVisits = true;
            extras.nextRecording = [&] { return folder.open(header); };
            extras.report = [&said](const std::string& line) { said.push_back(line); };
            return std::make_unique<Recorder>(
                std::make_unique<MatchSource>(made, MatchMode::VersusPlayer, hands),
                folder.open(header), std::move(extras));
        });
    const auto idle = [](long) { return 1.0f / 58.0f; };
    game.play(
        idle, [](long update) { return update < 10; }, 10);
    // The split between the files: ten updates came before this call and five follow it.
    game.source().startNewGame(game.game());
    game.play(
        idle, [](long update) { return update < 5; }, 5);
    EXPECT_TRUE(game.source().finish());
    EXPECT_TRUE(said.empty());

    const std::vector<std::string> recordings = folder.recordings();
    ASSERT_EQ(recordings.size(), 2u);
    // Also fixes the order of the list: the first match's recording comes before the second's.
    const std::size_t counts[] = {10, 5};
    for (std::size_t i = 0; i < 2; ++i)
    {
        const ReplayReading reading = readReplay(recordings[i]);
        ASSERT_TRUE(reading.error.empty()) << reading.error;
        EXPECT_EQ(reading.updates.size(), counts[i]);
        ASSERT_TRUE(reading.match.has_value());
        EXPECT_EQ(reading.match->mode, MatchMode::VersusPlayer);
    }
}
