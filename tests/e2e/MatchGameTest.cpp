#include "e2e/RunningGame.hpp"
#include "support/TemporaryDirectory.hpp"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

namespace
{
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr seconds kLineTimeout{10};
/// The soft shot rolls for a few seconds before the visit ends.
constexpr seconds kVisitEndTimeout{30};
/// The bot waits for the balls to slow down, plans, parks the cube if that helps and aims
/// before its shot; on a loaded machine that can take a minute.
constexpr seconds kBotShotTimeout{90};
/// The bot's first seconds in a visit go to waiting for the balls to slow below 3 cm/s: no
/// charging comes in them.
constexpr milliseconds kKeysHeld{800};
constexpr Rgb kWhite{255, 255, 255};

/// A tenth of a second of Space: a soft shot along the aim, which reaches nothing.
void softShot(RunningGame& game)
{
    game.x().pressKey(XK_space);
    std::this_thread::sleep_for(milliseconds(100));
    game.x().releaseKey(XK_space);
}

/// The index of the first line at `from` or later that starts with `prefix`; lines.size() when
/// there is none.
std::size_t findPrefix(const std::vector<std::string>& lines, const std::string& prefix,
                       std::size_t from = 0)
{
    for (std::size_t i = from; i < lines.size(); ++i)
    {
        if (lines[i].compare(0, prefix.size(), prefix) == 0)
            return i;
    }
    return lines.size();
}

/// Waits until a line starting with `prefix` has been printed at `from` or later; returns its
/// index, or lines().size() on timeout.
std::size_t waitForPrefix(RunningGame& game, const std::string& prefix, seconds timeout,
                          std::size_t from = 0)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        const std::vector<std::string> lines = game.process().lines();
        const std::size_t found = findPrefix(lines, prefix, from);
        if (found < lines.size() || std::chrono::steady_clock::now() >= deadline ||
            !game.process().isRunning())
            return found;
        std::this_thread::sleep_for(milliseconds(50));
    }
}
} // namespace

TEST(MatchAgainstTheBot, ASoftShotThatPotsNothingPassesTheTurnAndKeysDoNothingInTheBotsVisit)
{
    RunningGame game(sourceDirectory(), {"--versus", "bot"});
    ASSERT_TRUE(game.startUp());
    ASSERT_TRUE(game.process().waitForLine("Visit 1: You to play", kLineTimeout)) << game.trace();
    const auto [aimed, shown] = game.grabFirstAimedFrame();
    ASSERT_TRUE(shown) << game.trace();
    // The status line stands in white in the grey band under the table.
    EXPECT_GT(aimed.count(RunningGame::worldArea(aimed, -4.4f, 2.3f, 0.0f, 2.6f), kWhite), 100);

    softShot(game);
    ASSERT_TRUE(game.process().waitForLine("Visit 1 ends: You potted 0. Score: You 0, Bot 0",
                                           kVisitEndTimeout))
        << game.trace();
    ASSERT_TRUE(game.process().waitForLine("Visit 2: Bot to play", kLineTimeout)) << game.trace();
    const std::size_t botVisit = game.process().lineCount();

    // Space and the arrows held while the bot waits for the balls: nothing charges or turns.
    game.x().pressKey(XK_space);
    game.x().pressKey(XK_Left);
    std::this_thread::sleep_for(kKeysHeld);
    const std::size_t heldUntil = game.process().lineCount();
    game.x().releaseKey(XK_space);
    game.x().releaseKey(XK_Left);
    const std::vector<std::string> whileHeld = game.process().lines();
    EXPECT_EQ(findPrefix(whileHeld, "Charging", botVisit), whileHeld.size()) << game.trace();

    // The bot takes its shot with a charge of its own, from nothing.
    const std::size_t visitEnd =
        waitForPrefix(game, "Visit 2 ends: Bot potted ", kBotShotTimeout, botVisit);
    const std::vector<std::string> lines = game.process().lines();
    ASSERT_LT(visitEnd, lines.size()) << game.trace();
    const std::size_t charging = findPrefix(lines, "Charging... ", heldUntil);
    ASSERT_LT(charging, visitEnd) << game.trace();
    EXPECT_EQ(lines[charging], "Charging... 0.01") << game.trace();
    EXPECT_NE(lines[visitEnd].find(". Score: You 0, Bot "), std::string::npos) << game.trace();
    EXPECT_LT(waitForPrefix(game, "Visit 3: ", kVisitEndTimeout, visitEnd),
              game.process().lineCount())
        << game.trace();

    EXPECT_TRUE(game.closeCleanly());
}

TEST(EightBallAgainstTheBot, OpensOnAnOpenTableAndAMissFoulsAndGivesTheBotTwoVisits)
{
    RunningGame game(sourceDirectory(), {"--versus", "bot", "--rules", "eight-ball"});
    ASSERT_TRUE(game.startUp());
    ASSERT_TRUE(game.process().waitForLine("Visit 1: You to play", kLineTimeout)) << game.trace();
    const auto [aimed, shown] = game.grabFirstAimedFrame();
    ASSERT_TRUE(shown) << game.trace();
    // One line, "Table open - your turn": 22 characters of 0.12 m from x = -4.4 m, and nothing
    // where a second line would stand.
    EXPECT_GT(aimed.count(RunningGame::worldArea(aimed, -4.4f, 2.3f, -2.0f, 2.5f), kWhite), 100);
    EXPECT_EQ(aimed.count(RunningGame::worldArea(aimed, -1.6f, 2.3f, 4.4f, 2.5f), kWhite), 0);
    EXPECT_EQ(aimed.count(RunningGame::worldArea(aimed, -4.4f, 2.56f, 4.4f, 2.8f), kWhite), 0);

    // The soft shot along the aim stops short of the rack: no ball hit.
    softShot(game);
    ASSERT_TRUE(
        game.process().waitForLine("Visit 1 ends: You potted 0. Table open", kVisitEndTimeout))
        << game.trace();
    ASSERT_TRUE(game.process().waitForLine("Visit 2: Bot to play", kLineTimeout)) << game.trace();
    const std::vector<std::string> lines = game.process().lines();
    const std::size_t end = findPrefix(lines, "Visit 1 ends: ");
    ASSERT_LT(end + 2, lines.size()) << game.trace();
    EXPECT_EQ(lines[end + 1], "Foul by You: no ball hit") << game.trace();
    EXPECT_EQ(lines[end + 2], "Visit 2: Bot to play") << game.trace();

    // The foul and the bot's two visits stand on a second line under the first.
    const auto [fouled, found] = game.grabUntil(
        [](const Frame& frame) {
            return frame.count(RunningGame::worldArea(frame, -4.4f, 2.56f, 0.0f, 2.8f), kWhite) >
                   100;
        },
        milliseconds(5000));
    EXPECT_TRUE(found) << game.trace();
    EXPECT_TRUE(game.closeCleanly());
}

TEST(MatchBetweenBots, TheDemoChangesVisitsAndPrintsItsVisitAndScoreLines)
{
    RunningGame game(sourceDirectory(), {"--demo", "--versus", "bot"});
    ASSERT_TRUE(game.startUp());
    ASSERT_TRUE(game.process().waitForLine("Visit 1: Bot 1 to play", kLineTimeout)) << game.trace();

    const std::size_t firstEnd =
        waitForPrefix(game, "Visit 1 ends: Bot 1 potted ", kBotShotTimeout);
    const std::vector<std::string> lines = game.process().lines();
    ASSERT_LT(firstEnd, lines.size()) << game.trace();
    EXPECT_NE(lines[firstEnd].find(". Score: Bot 1 "), std::string::npos) << game.trace();
    EXPECT_NE(lines[firstEnd].find(", Bot 2 "), std::string::npos) << game.trace();
    const std::size_t second = waitForPrefix(game, "Visit 2: Bot ", kLineTimeout, firstEnd);
    ASSERT_LT(second, game.process().lineCount()) << game.trace();

    EXPECT_TRUE(game.closeCleanly());
}

TEST(RecordedMatch, AMatchBetweenPlayersRecordedWithRealKeysReplaysAsThatMatch)
{
    TemporaryDirectory directory;
    const std::string path = directory.path("match.replay");
    std::vector<std::string> played;
    {
        RunningGame game(sourceDirectory(), {"--versus", "player", "--record", path});
        ASSERT_TRUE(game.startUp());
        ASSERT_TRUE(game.process().waitForLine("Visit 1: Player 1 to play", kLineTimeout))
            << game.trace();
        ASSERT_TRUE(game.grabFirstAimedFrame().second) << game.trace();
        softShot(game);
        ASSERT_TRUE(game.process().waitForLine("Visit 2: Player 2 to play", kVisitEndTimeout))
            << game.trace();
        game.x().pressKey(XK_Left);
        std::this_thread::sleep_for(milliseconds(200));
        game.x().releaseKey(XK_Left);
        softShot(game);
        ASSERT_TRUE(game.process().waitForLine("Visit 3: Player 1 to play", kVisitEndTimeout))
            << game.trace();
        ASSERT_TRUE(game.closeCleanly());
        played = game.process().lines();
    }
    std::ifstream file(path);
    std::string header;
    ASSERT_TRUE(std::getline(file, header));
    EXPECT_EQ(header, "velmora-replay 1 match player");

    // Played back, it is the same match, and then the keys play on for player 1.
    RunningGame replay(sourceDirectory(), {"--replay", path});
    ASSERT_TRUE(replay.startUp());
    ASSERT_TRUE(replay.process().waitForLine("Visit 3: Player 1 to play", kVisitEndTimeout))
        << replay.trace();
    // The recording goes on a little past the last visit's start; let it run out.
    std::this_thread::sleep_for(seconds(2));
    const std::vector<std::string> replayed = replay.process().lines();
    ASSERT_GE(replayed.size(), played.size()) << replay.trace();
    EXPECT_EQ(std::vector<std::string>(replayed.begin(), replayed.begin() + played.size()), played)
        << replay.trace();
    const std::size_t from = replay.process().lineCount();
    replay.x().pressKey(XK_space);
    EXPECT_TRUE(replay.process().waitForLine("Charging... 0.01", kLineTimeout, from))
        << replay.trace();
    replay.x().releaseKey(XK_space);
    EXPECT_TRUE(replay.closeCleanly());
}
