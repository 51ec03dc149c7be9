#include "game/GameManager.hpp"
#include "game/ShotTiming.hpp"
#include "support/CoutCapture.hpp"
#include "support/SoakDriver.hpp"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

// After a stall main passes the whole elapsed time to one update, unclamped, and the world takes
// it as one step. Such a step may carry a body past a wall's middle; the game then puts it back
// on the table. Whatever the step length, every value stays finite, nothing is lost off the
// table, and the game goes on.

namespace
{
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
    ASSERT_EQ(driver.game().charge(), 1.0f);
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
    const b2Body* cueBall = driver.game().whiteBall().body;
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
    ASSERT_GT(driver.game().balls()[0].body->GetPosition().x, kApexX);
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
    ASSERT_LT(driver.game().cube().body->GetPosition().x, -3.6f);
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

void expectNoViolation(const std::vector<SoakViolation>& found)
{
    for (const SoakViolation& violation : found)
        ADD_FAILURE() << violation.describe();
}

void PrintTo(const StallCase& stall, std::ostream* out)
{
    *out << stall.name;
}

class Stall : public ::testing::TestWithParam<StallCase>
{
};
} // namespace

TEST_P(Stall, LosesNothingAndLeavesTheGamePlayable)
{
    const StallCase& stall = GetParam();
    CoutCapture capture;
    GameManager game;
    SoakDriver driver(game, 0);
    ASSERT_NO_FATAL_FAILURE(stall.leadUp(driver));

    expectNoViolation(driver.play(stall.during(), stall.seconds));
    for (int i = 0; i < kUpdatesAfterStall && !HasFailure(); ++i)
        expectNoViolation(driver.play(kHandsOff));
    if (HasFailure())
        return;

    // The game goes on: once the cue ball rests, a charged shot fires it again.
    int waited = 0;
    while (!game.whiteBall().isAtRest() && waited < kUpdatesToRest)
    {
        expectNoViolation(driver.play(kHandsOff));
        ++waited;
    }
    ASSERT_TRUE(game.whiteBall().isAtRest());
    const long shotsBefore = driver.shotsFired();
    for (int i = 0; i < 30; ++i)
        expectNoViolation(driver.play(spaceHeld()));
    expectNoViolation(driver.play(kHandsOff));
    EXPECT_EQ(driver.shotsFired(), shotsBefore + 1);
    EXPECT_FALSE(game.whiteBall().isAtRest());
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

namespace
{
/// Random play with a stall of 0.1 to 5 s about every half second of play, far more often than
/// any player sees one.
constexpr long kRandomStallEvery = 30;

struct RandomStalls
{
    const char* name;
    std::uint64_t seed;
    long updates;
};

void PrintTo(const RandomStalls& run, std::ostream* out)
{
    *out << run.name;
}

class StallsInRandomPlay : public ::testing::TestWithParam<RandomStalls>
{
};
} // namespace

TEST_P(StallsInRandomPlay, LoseNothingAndKeepEveryValueFiniteAndTheScoreSound)
{
    const RandomStalls& run = GetParam();
    CoutCapture capture;
    GameManager game;
    SoakDriver driver(game, run.seed);
    UpdateLengths lengths(run.seed, kRandomStallEvery);

    for (long update = 0; update < run.updates && !HasFailure(); ++update)
    {
        const float dt = lengths.next();
        for (const SoakViolation& violation : driver.step(dt))
            ADD_FAILURE() << violation.describe() << ", update length " << dt << " s";
    }
    // The runs really played, with stalls, and in each a stall carried a body off the table.
    EXPECT_GE(lengths.stallCount(), run.updates / 60);
    EXPECT_GE(driver.shotsFired(), std::max(1L, run.updates / 1000));
    EXPECT_GE(game.strayReturns(), 1);
    std::cerr << "[ stall    ] " << run.name << ": " << lengths.stallCount() << " stalls, "
              << game.strayReturns() << " bodies put back" << std::endl;
}

// The first two runs go a few updates past update 751 and 151, in which a stall used to lose
// the cube for good.
INSTANTIATE_TEST_SUITE_P(StallEveryThirtyUpdates, StallsInRandomPlay,
                         ::testing::Values(RandomStalls{"Seed2PastUpdate751", 2, 760},
                                           RandomStalls{"Seed15385763013599501441PastUpdate151",
                                                        15385763013599501441ULL, 160},
                                           RandomStalls{"Seed2For20000Updates", 2, 20000}),
                         [](const ::testing::TestParamInfo<RandomStalls>& info)
                         { return std::string(info.param.name); });

TEST(UpdateLength, IsTakenWholeAsOneWorldStep)
{
    CoutCapture capture;
    GameManager game;
    GameManager twin;
    // The same motion in both: a gentle shot, the cube driven and turned, the mechanisms running.
    for (GameManager* each : {&game, &twin})
    {
        for (int i = 0; i < 10; ++i)
            each->chargeShot(true);
        each->chargeShot(false);
        each->applyControls(b2Vec2(1.0f, -1.0f), 5.0f, 0.0f);
    }
    const GameState before = captureState(game);
    ASSERT_TRUE(isBitIdentical(before, captureState(twin)));

    game.update(0.5f);
    twin.world()->Step(0.5f, GameManager::kSolverIterations, GameManager::kSolverIterations);

    const GameState updated = captureState(game);
    const GameState stepped = captureState(twin);
    EXPECT_TRUE(isBitIdentical(updated, stepped)) << firstDifference(updated, stepped);
    // The step had work to do: the cue ball rolled on, the cube drove off.
    EXPECT_GT(game.whiteBall().body->GetPosition().x, -2.5f);
    EXPECT_GT(game.cube().body->GetPosition().x, 0.3f);
}
