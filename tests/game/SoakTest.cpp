#include "game/GameManager.hpp"
#include "support/CoutCapture.hpp"
#include "support/SoakDriver.hpp"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr std::uint64_t kSeed = 2024;
/// About fourteen minutes of play: long enough to pocket most of the rack.
constexpr long kUpdates = 50000;

/// Long enough for every ball of the untouched rack to fall asleep (0.5 s of rest).
constexpr int kUpdatesToSleep = 60;

const SoakControls kHandsOff{};

std::string describeAll(const std::vector<SoakViolation>& found)
{
    std::string text;
    for (const SoakViolation& violation : found)
        text += violation.describe() + "\n";
    return text;
}

/// A fault forced on a quiet table, and who the checks must blame for it in the next update.
struct Fault
{
    const char* name;
    std::function<void(GameManager&, SoakDriver&)> inflict;
    /// Empty when nothing may be reported.
    std::string subject;
    bool fatal;
};

void PrintTo(const Fault& fault, std::ostream* out)
{
    *out << fault.name;
}

class SoakChecks : public ::testing::TestWithParam<Fault>
{
};

/// Loses `object` outside the playing area for good: its start is moved out with it, so every
/// respawn puts it back out there. The first update that finds it outside is allowed for.
void loseOffTheTable(DynamicPolygon& object, b2Vec2 where, SoakDriver& driver)
{
    object.spawnPosition = sf::Vector2f(where.x, where.y);
    object.body->SetTransform(where, 0.0f);
    const std::vector<SoakViolation> first = driver.play(kHandsOff);
    EXPECT_TRUE(first.empty()) << describeAll(first);
}
} // namespace

TEST(SoakPlay, KeepsEveryBodyFiniteAndOnTheTableForFiftyThousandUpdates)
{
    CoutCapture capture;
    GameManager game;
    SoakDriver driver(game, kSeed);

    const std::optional<SoakViolation> violation = driver.run(kUpdates);

    ASSERT_FALSE(violation.has_value()) << violation->describe();
    EXPECT_EQ(driver.updatesPlayed(), kUpdates);
    // Steady play never carries anything out of the playing area.
    EXPECT_EQ(game.strayReturns(), 0);
    // The run really played: many shots, some at full power, and most of the rack pocketed.
    EXPECT_GE(driver.shotsFired(), 50);
    EXPECT_GE(driver.fullPowerShots(), 10);
    EXPECT_GE(game.pocketedCount(), 10);
}

TEST_P(SoakChecks, BlameTheRightBodyInTheUpdateAfterTheFault)
{
    const Fault& fault = GetParam();
    CoutCapture capture;
    GameManager game;
    SoakDriver driver(game, kSeed);
    for (int i = 0; i < kUpdatesToSleep; ++i)
        ASSERT_TRUE(driver.play(kHandsOff).empty());

    fault.inflict(game, driver);
    const std::vector<SoakViolation> found = driver.play(kHandsOff);

    if (fault.subject.empty())
    {
        EXPECT_TRUE(found.empty()) << describeAll(found);
        return;
    }
    ASSERT_EQ(found.size(), 1u) << describeAll(found);
    EXPECT_EQ(found[0].subject, fault.subject);
    EXPECT_EQ(found[0].update, driver.updatesPlayed());
    EXPECT_EQ(found[0].fatal, fault.fatal);
    if (!fault.fatal)
    {
        // A body that stays off the table is reported when it leaves, not on every update.
        const std::vector<SoakViolation> later = driver.play(kHandsOff);
        EXPECT_TRUE(later.empty()) << describeAll(later);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SoakChecks,
    ::testing::Values(Fault{"BallLostBeyondTheRightWall",
                            [](GameManager& game, SoakDriver& driver)
                            { loseOffTheTable(game.balls()[0], b2Vec2(4.5f, -1.0f), driver); },
                            "ball 9", false},
                      Fault{"CueBallLostBelowTheBottomWall",
                            [](GameManager& game, SoakDriver& driver)
                            { loseOffTheTable(game.whiteBall(), b2Vec2(-2.75f, 1.5f), driver); },
                            "cue ball", false},
                      Fault{"CubeLostAboveTheTopWall",
                            [](GameManager& game, SoakDriver& driver)
                            { loseOffTheTable(game.cube(), b2Vec2(0.0f, -3.5f), driver); },
                            "cube", false},
                      // Between the wall's inner face and its centre line, out of the playing
                      // area; with its collisions off, so that the wall does not push it back.
                      // Until it has been in there for a second, a spinner arm might be holding
                      // it in.
                      Fault{"CubeStuckInsideTheLeftWall",
                            [](GameManager& game, SoakDriver& driver)
                            {
                                b2Filter none;
                                none.categoryBits = 0;
                                none.maskBits = 0;
                                game.cube().body->GetFixtureList()->SetFilterData(none);
                                loseOffTheTable(game.cube(), b2Vec2(-3.95f, -1.0f), driver);
                                for (long i = 1; i < kLongestInAWall; ++i)
                                {
                                    const std::vector<SoakViolation> found = driver.play(kHandsOff);
                                    ASSERT_TRUE(found.empty()) << describeAll(found);
                                }
                            },
                            "cube", false},
                      // Brought back by the end of the update after the one that found it out.
                      Fault{"BallBackInTheNextUpdate",
                            [](GameManager& game, SoakDriver& driver)
                            {
                                DynamicPolygon& ball = game.balls()[0];
                                const sf::Vector2f rackSpot = ball.spawnPosition;
                                loseOffTheTable(ball, b2Vec2(4.5f, -1.0f), driver);
                                ball.spawnPosition = rackSpot;
                            },
                            "", false},
                      // A sleeping body keeps a velocity that does not wake it, so the step leaves
                      // the NaN where it is instead of handing it to the broad-phase.
                      Fault{"SleepingBallWithANonFiniteVelocity",
                            [](GameManager& game, SoakDriver&)
                            {
                                ASSERT_FALSE(game.balls()[14].body->IsAwake());
                                const float nan = std::numeric_limits<float>::quiet_NaN();
                                game.balls()[14].body->SetLinearVelocity(b2Vec2(nan, 0.0f));
                            },
                            "ball 5", true},
                      Fault{"PocketedCountFalling",
                            [](GameManager& game, SoakDriver& driver)
                            {
                                game.balls()[3].pocketed = true;
                                ASSERT_TRUE(driver.play(kHandsOff).empty());
                                ASSERT_EQ(game.pocketedCount(), 1);
                                game.balls()[3].pocketed = false;
                            },
                            "pocketedCount", false},
                      // Pocketed balls are out of play; where their bodies lie does not matter.
                      Fault{"PocketedBallOffTheTable",
                            [](GameManager& game, SoakDriver&)
                            {
                                game.balls()[7].pocketed = true;
                                game.balls()[7].body->SetTransform(b2Vec2(0.0f, 3.0f), 0.0f);
                            },
                            "", false}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });
