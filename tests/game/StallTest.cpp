#include "game/GameManager.hpp"
#include "support/CoutCapture.hpp"
#include "support/SoakDriver.hpp"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// After a stall main passes the whole elapsed time to one update, unclamped, and the world takes
// it as one step. At high speeds such a step may carry balls through walls, so these tests do not
// require the balls to stay on the table: they print where the balls ended up and require only
// what must hold whatever the step length: every value finite, and a game that goes on.

namespace
{
/// Updates of Space held that reach full charge (0.01 per update in 32-bit steps).
constexpr int kFullChargeUpdates = 101;
/// Ten seconds of play with hands off after the stall.
constexpr int kUpdatesAfterStall = 600;
/// How long the cue ball may take to come to rest before the next shot, one minute of play.
constexpr int kUpdatesToRest = 3600;

/// Where the rack's apex ball stands at the start, on the cue ball's line.
constexpr float kApexX = 1.5f;

const SoakControls kHandsOff{};

SoakControls spaceHeld()
{
    SoakControls controls;
    controls.spaceHeld = true;
    return controls;
}

/// The cube driven right, turning clockwise.
SoakControls cubeDrivenRight()
{
    SoakControls controls;
    controls.move.Set(1.0f, 0.0f);
    controls.rotation = 5.0f;
    return controls;
}

/// The cube driven up and to the left, turning clockwise.
SoakControls cubeTurningUpAndLeft()
{
    SoakControls controls;
    controls.move.Set(-1.0f, -1.0f);
    controls.rotation = 5.0f;
    return controls;
}

/// A full-power shot charged along the starting aim (+x, at the rack's apex), Space still held;
/// the next update without Space fires it.
void chargeTheBreak(SoakDriver& driver)
{
    for (int i = 0; i < kFullChargeUpdates; ++i)
        driver.play(spaceHeld());
    ASSERT_EQ(driver.game().charge, 1.0f);
}

void fireTheBreak(SoakDriver& driver)
{
    ASSERT_NO_FATAL_FAILURE(chargeTheBreak(driver));
    driver.play(kHandsOff);
    ASSERT_EQ(driver.fullPowerShots(), 1);
}

/// Fires the break and plays on until the cue ball is half a metre short of the rack's apex.
void fireTheBreakUpToTheRack(SoakDriver& driver)
{
    ASSERT_NO_FATAL_FAILURE(fireTheBreak(driver));
    const b2Body* cueBall = driver.game().whiteBall.body;
    for (int i = 0; i < 60 && cueBall->GetPosition().x < kApexX - 0.5f; ++i)
        driver.play(kHandsOff);
    ASSERT_GE(cueBall->GetPosition().x, kApexX - 0.5f);
    ASSERT_LT(cueBall->GetPosition().x, kApexX - 0.2f);
}

/// Drives the cube from its start up to the rack's centre line, then right into the apex.
void pushTheRackWithTheCube(SoakDriver& driver)
{
    SoakControls up;
    up.move.Set(0.0f, -1.0f);
    for (int i = 0; i < 60; ++i)
        driver.play(up);
    for (int i = 0; i < 90; ++i)
        driver.play(cubeDrivenRight());
    // The apex ball has been pushed on from where it stood.
    ASSERT_GT(driver.game().balls[0].body->GetPosition().x, kApexX);
}

/// Drives the cube up, then left until it presses against the left wall, then on up and left,
/// turning, along the wall.
void pressTheCubeAgainstTheLeftWall(SoakDriver& driver)
{
    SoakControls up;
    up.move.Set(0.0f, -1.0f);
    for (int i = 0; i < 100; ++i)
        driver.play(up);
    SoakControls left;
    left.move.Set(-1.0f, 0.0f);
    for (int i = 0; i < 240; ++i)
        driver.play(left);
    for (int i = 0; i < 10; ++i)
        driver.play(cubeTurningUpAndLeft());
    // Its centre stands within a cube's reach of the wall's inner face (x = -3.875).
    ASSERT_LT(driver.game().cube.body->GetPosition().x, -3.6f);
}

struct StallCase
{
    const char* name;
    /// Play up to the update before the stall.
    void (*leadUp)(SoakDriver&);
    /// Controls passed in the stalled update.
    SoakControls (*during)();
    float seconds;
};

SoakControls handsOff()
{
    return kHandsOff;
}

/// Where the balls in play, the cue ball and the cube are, those off the table first.
std::string whereTheBallsAre(const GameManager& game)
{
    std::ostringstream off;
    std::ostringstream on;
    int offCount = 0;
    auto place = [&](const std::string& name, const b2Body* body)
    {
        const b2Vec2 p = body->GetPosition();
        const bool onTable = p.x >= kTableOuterLeft && p.x <= kTableOuterRight &&
                             p.y >= kTableOuterTop && p.y <= kTableOuterBottom;
        std::ostringstream& out = onTable ? on : off;
        out << " " << name << " (" << p.x << ", " << p.y << ")";
        offCount += onTable ? 0 : 1;
    };
    for (const DynamicPolygon& ball : game.balls)
    {
        if (!ball.pocketed)
            place("ball " + std::to_string(ball.number), ball.body);
    }
    place("cue ball", game.whiteBall.body);
    place("cube", game.cube.body);
    return std::to_string(offCount) + " off the table:" + off.str() +
           "; pocketed: " + std::to_string(game.pocketedCount) + "; on the table:" + on.str();
}

void expectNothingFatal(const std::vector<SoakViolation>& found)
{
    for (const SoakViolation& violation : found)
        EXPECT_FALSE(violation.fatal) << violation.describe();
}

void PrintTo(const StallCase& stall, std::ostream* out)
{
    *out << stall.name;
}

class Stall : public ::testing::TestWithParam<StallCase>
{
};
} // namespace

TEST_P(Stall, LeavesEveryValueFiniteAndTheGamePlayable)
{
    const StallCase& stall = GetParam();
    CoutCapture capture;
    GameManager game;
    SoakDriver driver(game, 0);
    ASSERT_NO_FATAL_FAILURE(stall.leadUp(driver));

    const std::vector<SoakViolation> atStall = driver.play(stall.during(), stall.seconds);
    expectNothingFatal(atStall);
    std::cerr << "[ stall    ] " << stall.name << ", right after the " << stall.seconds
              << " s update: " << whereTheBallsAre(game) << std::endl;
    for (const SoakViolation& violation : atStall)
        std::cerr << "[ stall    ]   " << violation.describe() << std::endl;

    for (int i = 0; i < kUpdatesAfterStall; ++i)
    {
        const std::vector<SoakViolation> found = driver.play(kHandsOff);
        expectNothingFatal(found);
        for (const SoakViolation& violation : found)
            std::cerr << "[ stall    ]   later, " << violation.describe() << std::endl;
        if (HasFatalFailure() || HasNonfatalFailure())
            return;
    }
    std::cerr << "[ stall    ] " << stall.name << ", " << kUpdatesAfterStall
              << " updates later: " << whereTheBallsAre(game) << std::endl;

    // The game goes on: once the cue ball rests, a charged shot fires it again.
    int waited = 0;
    while (!game.whiteBall.isAtRest() && waited < kUpdatesToRest)
    {
        expectNothingFatal(driver.play(kHandsOff));
        ++waited;
    }
    ASSERT_TRUE(game.whiteBall.isAtRest());
    const long shotsBefore = driver.shotsFired();
    for (int i = 0; i < 30; ++i)
        expectNothingFatal(driver.play(spaceHeld()));
    expectNothingFatal(driver.play(kHandsOff));
    EXPECT_EQ(driver.shotsFired(), shotsBefore + 1);
    EXPECT_FALSE(game.whiteBall.isAtRest());
}

INSTANTIATE_TEST_SUITE_P(
    MidPlay, Stall,
    ::testing::Values(
        StallCase{"HalfASecondFiringTheBreak", chargeTheBreak, handsOff, 0.5f},
        StallCase{"FiveSecondsFiringTheBreak", chargeTheBreak, handsOff, 5.0f},
        StallCase{"HalfASecondAfterTheBreak", fireTheBreak, handsOff, 0.5f},
        StallCase{"FiveSecondsAfterTheBreak", fireTheBreak, handsOff, 5.0f},
        StallCase{"HalfASecondAsTheCueBallReachesTheRack", fireTheBreakUpToTheRack, handsOff, 0.5f},
        StallCase{"FiveSecondsAsTheCueBallReachesTheRack", fireTheBreakUpToTheRack, handsOff, 5.0f},
        StallCase{"HalfASecondPushingTheRackWithTheCube", pushTheRackWithTheCube, cubeDrivenRight,
                  0.5f},
        StallCase{"FiveSecondsPushingTheRackWithTheCube", pushTheRackWithTheCube, cubeDrivenRight,
                  5.0f},
        StallCase{"HalfASecondTurningTheCubeAgainstAWall", pressTheCubeAgainstTheLeftWall,
                  cubeTurningUpAndLeft, 0.5f},
        StallCase{"FiveSecondsTurningTheCubeAgainstAWall", pressTheCubeAgainstTheLeftWall,
                  cubeTurningUpAndLeft, 5.0f}),
    [](const ::testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); });

TEST(StallsInRandomPlay, KeepEveryValueFiniteAndTheScoreSound)
{
    // Random play with a stall of 0.1 to 5 s about every half second of play, far more often
    // than any player sees one. Bodies carried off the table are printed; anything else the
    // checks find fails the test.
    constexpr std::uint64_t kSeed = 2;
    constexpr long kStallEvery = 30;
    constexpr long kUpdates = 20000;
    CoutCapture capture;
    GameManager game;
    SoakDriver driver(game, kSeed);
    UpdateLengths lengths(kSeed, kStallEvery);

    for (long update = 0; update < kUpdates; ++update)
    {
        const float dt = lengths.next();
        for (const SoakViolation& violation : driver.step(dt))
        {
            ASSERT_TRUE(violation.leftTheTable) << violation.describe();
            std::cerr << "[ stall    ] seed " << kSeed << ", stall about every " << kStallEvery
                      << " updates: " << violation.describe() << ", update length " << dt << " s"
                      << std::endl;
        }
    }
    EXPECT_GE(lengths.stallCount(), 500);
    EXPECT_GE(driver.shotsFired(), 20);
    std::cerr << "[ stall    ] after " << kUpdates << " updates with " << lengths.stallCount()
              << " stalls: " << whereTheBallsAre(game) << std::endl;
}
