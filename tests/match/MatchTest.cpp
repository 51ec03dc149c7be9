/*
 * Plays visits on a simulated table and checks how a match judges them: who scores, who plays next
 * and when the match ends. Most tests set up the balls, shoot through the shared table helper and
 * then compare the score, the side to play and the match's console lines. The last two keep
 * something moving all the time, so that the time limit has to close the visit.
 */
#include "match/Match.hpp"

#include "game/GameManager.hpp"
#include "game/ShotTiming.hpp"
#include "support/CoutCapture.hpp"
#include "support/MatchTable.hpp"

#include <SFML/Window/Context.hpp>
#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace
{
/// A real game on a display with a match reading it after every update, and the lines written
/// on the console meanwhile.
class MatchRules : public ::testing::Test
{
protected:
    // Built in this order and destroyed in reverse: the context exists before the table and
    // outlives it, and the capture already runs when the table is made.
    sf::Context context;
    CoutCapture console;
    MatchTable table;
};

/// The numbers of every ball of the rack but the last, which is left on the table.
std::vector<int> allButTheLastBall(const GameManager& game)
{
    // Last means last in the game's list, not the highest number. Writing i + 1 < size() keeps an
    // empty list from wrapping round, as size() - 1 would.
    std::vector<int> numbers;
    for (std::size_t i = 0; i + 1 < game.balls().size(); ++i)
        numbers.push_back(game.balls()[i].number);
    return numbers;
}
} // namespace

TEST_F(MatchRules, AVisitThatPotsKeepsTheTurnAndAMissPassesIt)
{
    table.start(MatchMode::VersusBot);
    const Match& match = *table.match;
    EXPECT_EQ(match.statusLine(false), "You 0   Bot 0   - your turn");
    table.lineUpPot(9, MatchTable::kCleanCut);
    UpdateInput space;
    space.spaceHeld = true;
    // This update already charges the shot, so shoot gets one less than kCleanCharge and the
    // strength stays the one the pot needs.
    table.tick(space);
    EXPECT_TRUE(match.isVisitOpen()) << "charging is no shot";
    table.shoot(MatchTable::kCleanCharge - 1);
    ASSERT_TRUE(table.ball(9).pocketed);
    ASSERT_EQ(table.game->cueBallPocketings(), 0);
    EXPECT_EQ(match.sideToPlay(), Side::First);
    EXPECT_EQ(match.score(Side::First), 1);

    table.miss(false);
    EXPECT_EQ(match.sideToPlay(), Side::Second);
    // A kept turn still opens a new visit: 1 is the pot, 2 the miss and 3 the Bot's.
    EXPECT_EQ(match.visitNumber(), 3);
    EXPECT_EQ(match.statusLine(false), "You 1   Bot 0   - Bot to play");
    EXPECT_EQ(match.statusLine(true), "You 1   Bot 0   - Bot is thinking");
    EXPECT_EQ(MatchTable::matchLines(console.lines()),
              (std::vector<std::string>{
                  "Visit 1: You to play", "Visit 1 ends: You potted 1. Score: You 1, Bot 0",
                  "Visit 2: You to play", "Visit 2 ends: You potted 0. Score: You 1, Bot 0",
                  "Visit 3: Bot to play"}));
}

TEST_F(MatchRules, APocketedCueBallPassesTheTurnAndTheBallsItsShotPottedStillCount)
{
    table.start(MatchMode::VersusPlayer, Side::Second);
    // A straight shot at this charge sends the cue ball in after ball 9. The ball still scores for
    // Player 2, but the turn goes to Player 1.
    table.lineUpPot(9, 0.0f);
    table.shoot(MatchTable::kFollowCharge);
    ASSERT_TRUE(table.ball(9).pocketed);
    ASSERT_EQ(table.game->cueBallPocketings(), 1);
    EXPECT_EQ(table.match->score(Side::Second), 1);
    EXPECT_EQ(table.match->sideToPlay(), Side::First);
    EXPECT_EQ(
        MatchTable::matchLines(console.lines()),
        (std::vector<std::string>{
            "Visit 1: Player 2 to play",
            "Visit 1 ends: Player 2 potted 1, cue ball pocketed. Score: Player 1 0, Player 2 1",
            "Visit 2: Player 1 to play"}));
}

TEST_F(MatchRules, ABallTheCubePushesInBeforeTheShotScoresForTheOtherSideAndPassesTheTurn)
{
    table.start(MatchMode::VersusPlayer);
    // Ball 15 goes down before the shot and counts for Player 2, ball 9 falls to the shot and
    // counts for Player 1: 1 to 1. Player 1's pot would keep the turn, but the early ball takes it
    // away.
    table.pushInWithTheCube(15);
    EXPECT_TRUE(table.match->isVisitOpen()) << "the visit goes on to its shot";

    table.lineUpPot(9, MatchTable::kCleanCut);
    table.shoot(MatchTable::kCleanCharge);
    ASSERT_TRUE(table.ball(9).pocketed);
    EXPECT_EQ(table.match->score(Side::First), 1);
    EXPECT_EQ(table.match->score(Side::Second), 1);
    EXPECT_EQ(table.match->sideToPlay(), Side::Second);
    EXPECT_EQ(MatchTable::matchLines(console.lines()),
              (std::vector<std::string>{"Visit 1: Player 1 to play",
                                        "Visit 1 ends: Player 1 potted 1, 1 down before the shot "
                                        "for Player 2. Score: Player 1 1, Player 2 1",
                                        "Visit 2: Player 2 to play"}));
}

TEST_F(MatchRules, EndsWhenTheLastBallIsDownWithTheHigherScoreWinning)
{
    const struct
    {
        bool breakerMisses;
        Side winner;
        std::vector<std::string> lines;
    } cases[] = {
        {false,
         Side::First,
         {"Visit 1: You to play", "Visit 1 ends: You potted 1. Score: You 1, Bot 0",
          "You win 1-0"}},
        {true,
         Side::Second,
         {"Visit 1: You to play", "Visit 1 ends: You potted 0. Score: You 0, Bot 0",
          "Visit 2: Bot to play", "Visit 2 ends: Bot potted 1. Score: You 0, Bot 1",
          "Bot wins 1-0"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.breakerMisses ? "the breaker misses" : "the breaker pots");
        CoutCapture lines;
        MatchTable played;
        const int last = played.game->balls().back().number;
        // The balls go down before start, so the match does not score them: the one ball left
        // decides it 1-0.
        played.pocketBeforeTheMatch(allButTheLastBall(*played.game));
        ASSERT_EQ(played.game->pocketedCount(), static_cast<int>(played.game->balls().size()) - 1);
        played.start(MatchMode::VersusBot);
        if (c.breakerMisses)
            played.miss(true);
        played.lineUpPot(last, MatchTable::kCleanCut);
        played.shoot(MatchTable::kCleanCharge);

        const Match& match = *played.match;
        EXPECT_TRUE(match.isOver());
        EXPECT_FALSE(match.isVisitOpen());
        EXPECT_EQ(match.winner(), c.winner);
        EXPECT_EQ(MatchTable::matchLines(lines.lines()), c.lines);
        // The first "- " is the separator before the result; the dash in 1-0 has no space after
        // it. Without the separator substr would throw.
        EXPECT_EQ(match.statusLine(false).substr(match.statusLine(false).find("- ")),
                  "- " + c.lines.back() + ", Enter for a new match");
    }
}

TEST_F(MatchRules, EndsInAStalemateAfterThirtyVisitsWithoutABallDownOnTheScoreAsItStands)
{
    table.start(MatchMode::VersusPlayer);
    const Match& match = *table.match;
    for (int visit = 1; visit <= Match::kMostEmptyVisits; ++visit)
    {
        // Checked before each miss, so the match has to last through 29 empty visits and may end
        // only with the 30th.
        ASSERT_FALSE(match.isOver()) << "visit " << visit;
        table.miss(visit % 2 == 0);
    }
    ASSERT_EQ(table.game->pocketedCount(), 0);
    EXPECT_TRUE(match.isOver());
    EXPECT_EQ(match.emptyVisits(), Match::kMostEmptyVisits);
    EXPECT_FALSE(match.winner().has_value());
    const std::vector<std::string> lines = MatchTable::matchLines(console.lines());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Stalemate: 30 visits in a row without a ball down");
    EXPECT_EQ(lines.back(), "Draw 0-0");
}

TEST_F(MatchRules, AVisitEndsTwentySecondsAfterItsShotWhenTheTableNeverRests)
{
    table.start(MatchMode::VersusBot);
    // Driving the cube to and fro after the shot keeps the table from ever coming to rest.
    const auto toAndFro = [](int update)
    {
        // Integer division flips the direction every 60 updates: 0 to 59 go one way, 60 to 119 the
        // other.
        UpdateInput drive;
        drive.move.Set(update / 60 % 2 == 0 ? kCubeSpeed : -kCubeSpeed, 0.0f);
        return drive;
    };
    table.game->whiteBall().aimAngle = 3.14159265f;
    const int updates = table.shoot(MatchTable::kSoftCharge, toAndFro);
    // The table is still moving, so the visit cannot have ended by coming to rest; the limit must
    // have closed it, give or take one update.
    EXPECT_NEAR(updates, kMostShotSeconds / kUpdateInterval, 1.0);
    EXPECT_FALSE(table.game->isTableAtRest());
    EXPECT_EQ(table.match->sideToPlay(), Side::Second);
}

TEST_F(MatchRules, AVisitWhoseCueBallNeverRestsEndsWithoutAShotAfterAsLongAsAShotMayRun)
{
    table.start(MatchMode::VersusBot);
    // Standing for a mechanism that keeps the cue ball rolling to and fro: it cannot be shot.
    int updates = 0;
    while (table.match->visitNumber() == 1 && updates < MatchTable::kMostUpdates)
    {
        const float speed = updates / 60 % 2 == 0 ? 0.5f : -0.5f;
        // Set anew before every update, so that the ball cannot slow down to rest between the
        // changes of direction.
        table.game->whiteBall().body->SetLinearVelocity(b2Vec2(speed, 0.0f));
        UpdateInput space;
        // Space is held on even updates and released on odd ones, a fresh attempt to shoot every
        // second update. None may fire, which shotsFired confirms below.
        space.spaceHeld = updates % 2 == 0;
        table.tick(space);
        ++updates;
    }
    EXPECT_NEAR(updates, kMostShotSeconds / kUpdateInterval, 1.0);
    EXPECT_EQ(table.game->shotsFired(), 0);
    EXPECT_EQ(table.match->sideToPlay(), Side::Second);
    EXPECT_EQ(MatchTable::matchLines(console.lines()),
              (std::vector<std::string>{"Visit 1: You to play",
                                        "Visit 1 ends: You potted 0. Score: You 0, Bot 0",
                                        "Visit 2: Bot to play"}));
}
