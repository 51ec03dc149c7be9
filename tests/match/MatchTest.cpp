#include "match/Match.hpp"

#include "game/GameManager.hpp"
#include "game/ShotTiming.hpp"
#include "support/CoutCapture.hpp"

#include <SFML/Window/Context.hpp>
#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace
{
/// A ball on the lip of the top-left pocket, and the way into it.
const b2Vec2 kOnThePocketLip(-3.45f, -2.45f);
const b2Vec2 kIntoTheTopLeftPocket(-0.70710678f, -0.70710678f);
constexpr float kTowardsTopLeft = -2.3561945f;
/// Where the cue ball strikes a ball it sends on: the two radii apart, metres.
constexpr float kContactDistance = 0.275f;
/// How far the cue ball starts from where it strikes, metres.
constexpr float kCueRun = 0.6f;
/// A cut that sends the ball in and the cue ball off to the side, and a charge for it.
constexpr float kCleanCut = 0.4f;
constexpr int kCleanCharge = 20;
/// A straight shot whose cue ball follows the ball into the pocket.
constexpr int kFollowCharge = 30;
/// A soft shot along the table's length that reaches nothing.
constexpr int kSoftCharge = 5;
/// More updates than any visit on these tables takes.
constexpr int kMostUpdates = 5000;

/// The lines the match writes, among the game's own.
std::vector<std::string> matchLines(const std::vector<std::string>& lines)
{
    static const std::regex matchLine("Visit .*|Stalemate: .*|(You win|.* wins|Draw) \\d+-\\d+");
    std::vector<std::string> found;
    for (const std::string& line : lines)
    {
        if (std::regex_match(line, matchLine))
            found.push_back(line);
    }
    return found;
}

/// A real game on a display, its match's rules reading it after every update; every control
/// goes through GameManager::play as main's does.
class MatchRules : public ::testing::Test
{
protected:
    void start(MatchMode mode, Side breaker = Side::First)
    {
        match = std::make_unique<Match>(*game, mode, breaker);
    }

    void tick(UpdateInput input = {})
    {
        input.seconds = kUpdateInterval;
        game->play(input);
        if (match)
            match->afterUpdate(*game, input.seconds);
    }

    /// Puts numbered ball `index` on the lip of the top-left pocket and the cue ball behind it,
    /// aimed to strike it `cut` radians off the line into the pocket.
    void lineUpPot(std::size_t index, float cut)
    {
        game->balls()[index].body->SetTransform(kOnThePocketLip, 0.0f);
        const b2Vec2 strike = kOnThePocketLip - kContactDistance * kIntoTheTopLeftPocket;
        const float aim = kTowardsTopLeft + cut;
        const b2Vec2 along(std::cos(aim), std::sin(aim));
        game->whiteBall().body->SetTransform(strike - kCueRun * along, 0.0f);
        game->whiteBall().aimAngle = aim;
        tick();
    }

    /// Holds Space for `charge` updates and releases it, then plays on until the visit is
    /// over, with no key held unless `afterShot` gives the keys of each update after the shot's.
    /// Returns the updates from the release to the visit's end.
    int shoot(int charge, const std::function<UpdateInput(int update)>& afterShot = {})
    {
        UpdateInput space;
        space.spaceHeld = true;
        for (int i = 0; i < charge; ++i)
            tick(space);
        tick();
        EXPECT_EQ(game->shotsFired(), ++shots);
        int updates = 1;
        while (!match->isVisitOpen() && !match->isOver() && updates < kMostUpdates)
        {
            tick(afterShot ? afterShot(updates) : UpdateInput{});
            ++updates;
        }
        return updates;
    }

    /// A soft shot from where the cue ball rests along the table, left or right.
    void miss(bool left)
    {
        game->whiteBall().aimAngle = left ? 3.14159265f : 0.0f;
        shoot(kSoftCharge);
    }

    /// Sends every numbered ball but the last into a pocket before the match begins.
    void leaveOnlyTheLastBall()
    {
        for (std::size_t i = 0; i + 1 < game->balls().size(); ++i)
        {
            b2Body* body = game->balls()[i].body;
            body->SetTransform(kOnThePocketLip, 0.0f);
            body->SetLinearVelocity(2.0f * kIntoTheTopLeftPocket);
            for (int update = 0; update < 120 && !game->balls()[i].pocketed; ++update)
                tick();
        }
        ASSERT_EQ(game->pocketedCount(), static_cast<int>(game->balls().size()) - 1);
    }

    /// Puts a fresh table in place of the game and forgets its match.
    void freshGame()
    {
        match.reset();
        game.reset();
        game = std::make_unique<GameManager>();
        shots = 0;
    }

    sf::Context context;
    CoutCapture console;
    std::unique_ptr<GameManager> game = std::make_unique<GameManager>();
    std::unique_ptr<Match> match;
    int shots = 0;
};
} // namespace

TEST_F(MatchRules, AVisitThatPotsKeepsTheTurnAndAMissPassesIt)
{
    start(MatchMode::VersusBot);
    EXPECT_EQ(match->statusLine(false), "You 0   Bot 0   - your turn");
    lineUpPot(0, kCleanCut);
    UpdateInput space;
    space.spaceHeld = true;
    tick(space);
    EXPECT_TRUE(match->isVisitOpen()) << "charging is no shot";
    shots = 0;
    shoot(kCleanCharge - 1);
    ASSERT_TRUE(game->balls()[0].pocketed);
    ASSERT_EQ(game->cueBallPocketings(), 0);
    EXPECT_EQ(match->sideToPlay(), Side::First);
    EXPECT_EQ(match->score(Side::First), 1);

    miss(false);
    EXPECT_EQ(match->sideToPlay(), Side::Second);
    EXPECT_EQ(match->visitNumber(), 3);
    EXPECT_EQ(match->statusLine(false), "You 1   Bot 0   - Bot to play");
    EXPECT_EQ(match->statusLine(true), "You 1   Bot 0   - Bot is thinking");
    EXPECT_EQ(matchLines(console.lines()),
              (std::vector<std::string>{
                  "Visit 1: You to play", "Visit 1 ends: You potted 1. Score: You 1, Bot 0",
                  "Visit 2: You to play", "Visit 2 ends: You potted 0. Score: You 1, Bot 0",
                  "Visit 3: Bot to play"}));
}

TEST_F(MatchRules, APocketedCueBallPassesTheTurnAndTheBallsItsShotPottedStillCount)
{
    start(MatchMode::VersusPlayer, Side::Second);
    lineUpPot(0, 0.0f);
    shoot(kFollowCharge);
    ASSERT_TRUE(game->balls()[0].pocketed);
    ASSERT_EQ(game->cueBallPocketings(), 1);
    EXPECT_EQ(match->score(Side::Second), 1);
    EXPECT_EQ(match->sideToPlay(), Side::First);
    EXPECT_EQ(
        matchLines(console.lines()),
        (std::vector<std::string>{
            "Visit 1: Player 2 to play",
            "Visit 1 ends: Player 2 potted 1, cue ball pocketed. Score: Player 1 0, Player 2 1",
            "Visit 2: Player 1 to play"}));
}

TEST_F(MatchRules, ABallTheCubePushesInBeforeTheShotScoresForTheOtherSideAndPassesTheTurn)
{
    start(MatchMode::VersusPlayer);
    // The cube, driven up and to the left, pushes a ball on the pocket's lip in.
    game->balls()[3].body->SetTransform(kOnThePocketLip, 0.0f);
    game->cube().body->SetTransform(kOnThePocketLip - 0.5f * kIntoTheTopLeftPocket, 0.0f);
    UpdateInput drive;
    drive.move.Set(-kCubeSpeed, -kCubeSpeed);
    for (int i = 0; i < 60 && !game->balls()[3].pocketed; ++i)
        tick(drive);
    ASSERT_TRUE(game->balls()[3].pocketed);
    EXPECT_TRUE(match->isVisitOpen()) << "the visit goes on to its shot";

    lineUpPot(0, kCleanCut);
    shoot(kCleanCharge);
    ASSERT_TRUE(game->balls()[0].pocketed);
    EXPECT_EQ(match->score(Side::First), 1);
    EXPECT_EQ(match->score(Side::Second), 1);
    EXPECT_EQ(match->sideToPlay(), Side::Second);
    EXPECT_EQ(matchLines(console.lines()),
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
        freshGame();
        leaveOnlyTheLastBall();
        start(MatchMode::VersusBot);
        if (c.breakerMisses)
            miss(true);
        lineUpPot(game->balls().size() - 1, kCleanCut);
        shoot(kCleanCharge);

        EXPECT_TRUE(match->isOver());
        EXPECT_FALSE(match->isVisitOpen());
        EXPECT_EQ(match->winner(), c.winner);
        EXPECT_EQ(matchLines(lines.lines()), c.lines);
        EXPECT_EQ(match->statusLine(false).substr(match->statusLine(false).find("- ")),
                  "- " + c.lines.back() + ", Enter for a new match");
    }
}

TEST_F(MatchRules, EndsInAStalemateAfterThirtyVisitsWithoutABallDownOnTheScoreAsItStands)
{
    start(MatchMode::VersusPlayer);
    for (int visit = 1; visit <= Match::kMostEmptyVisits; ++visit)
    {
        ASSERT_FALSE(match->isOver()) << "visit " << visit;
        miss(visit % 2 == 0);
    }
    ASSERT_EQ(game->pocketedCount(), 0);
    EXPECT_TRUE(match->isOver());
    EXPECT_EQ(match->emptyVisits(), Match::kMostEmptyVisits);
    EXPECT_FALSE(match->winner().has_value());
    const std::vector<std::string> lines = matchLines(console.lines());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Stalemate: 30 visits in a row without a ball down");
    EXPECT_EQ(lines.back(), "Draw 0-0");
}

TEST_F(MatchRules, AVisitEndsTwentySecondsAfterItsShotWhenTheTableNeverRests)
{
    start(MatchMode::VersusBot);
    // Driving the cube to and fro after the shot keeps the table from ever coming to rest.
    const auto toAndFro = [](int update)
    {
        UpdateInput drive;
        drive.move.Set(update / 60 % 2 == 0 ? kCubeSpeed : -kCubeSpeed, 0.0f);
        return drive;
    };
    game->whiteBall().aimAngle = 3.14159265f;
    const int updates = shoot(kSoftCharge, toAndFro);
    EXPECT_NEAR(updates, kMostShotSeconds / kUpdateInterval, 1.0);
    EXPECT_FALSE(game->isTableAtRest());
    EXPECT_EQ(match->sideToPlay(), Side::Second);
}

TEST_F(MatchRules, AVisitWhoseCueBallNeverRestsEndsWithoutAShotAfterAsLongAsAShotMayRun)
{
    start(MatchMode::VersusBot);
    // Standing for a mechanism that keeps the cue ball rolling to and fro: it cannot be shot.
    int updates = 0;
    while (match->visitNumber() == 1 && updates < kMostUpdates)
    {
        const float speed = updates / 60 % 2 == 0 ? 0.5f : -0.5f;
        game->whiteBall().body->SetLinearVelocity(b2Vec2(speed, 0.0f));
        UpdateInput space;
        space.spaceHeld = updates % 2 == 0;
        tick(space);
        ++updates;
    }
    EXPECT_NEAR(updates, kMostShotSeconds / kUpdateInterval, 1.0);
    EXPECT_EQ(game->shotsFired(), 0);
    EXPECT_EQ(match->sideToPlay(), Side::Second);
    EXPECT_EQ(matchLines(console.lines()),
              (std::vector<std::string>{"Visit 1: You to play",
                                        "Visit 1 ends: You potted 0. Score: You 0, Bot 0",
                                        "Visit 2: Bot to play"}));
}
