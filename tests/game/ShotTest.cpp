#include "game/GameManager.hpp"
#include "support/CoutCapture.hpp"

#include <SFML/Window/Context.hpp>
#include <box2d/b2_body.h>
#include <gtest/gtest.h>

namespace
{
/// Updates with Space held before the release of a medium shot.
constexpr int kChargeUpdates = 40;
/// Long enough for any shot on this table to come to rest.
constexpr int kSettleUpdates = 1200;
/// From near the top-left pocket, the aim that points straight into it.
const b2Vec2 kNearTopLeftPocket(-3.35f, -2.35f);
constexpr float kTowardsTopLeft = -2.3561945f;

/// A game on a display (its sprite sheet is a texture), played through main's one call.
class Shots : public ::testing::Test
{
protected:
    void tick(bool spaceHeld = false, b2Vec2 move = b2Vec2(0.0f, 0.0f))
    {
        UpdateInput input;
        input.seconds = kUpdateInterval;
        input.spaceHeld = spaceHeld;
        input.move = move;
        game.play(input);
    }

    /// Charges and releases a shot along `aim`; returns after the release's update.
    void shoot(float aim, int chargeUpdates = kChargeUpdates)
    {
        game.whiteBall().aimAngle = aim;
        for (int i = 0; i < chargeUpdates; ++i)
            tick(true);
        tick(false);
    }

    void settle()
    {
        for (int i = 0; i < kSettleUpdates && !game.isTableAtRest(); ++i)
            tick();
    }

    /// Sends numbered ball `index` from beside the top-left pocket into it.
    void rollIntoTopLeftPocket(std::size_t index)
    {
        b2Body* body = game.balls()[index].body;
        body->SetTransform(kNearTopLeftPocket, 0.0f);
        body->SetLinearVelocity(b2Vec2(-2.0f, -2.0f));
    }

    sf::Context context;
    CoutCapture quiet;
    GameManager game;
};
} // namespace

TEST_F(Shots, AreCountedWhenTheReleaseSendsTheRestingCueBallOff)
{
    EXPECT_EQ(game.shotsFired(), 0);
    EXPECT_TRUE(game.isTableAtRest()) << "the rack stands still while the mechanisms run";

    // Charging is not a shot; the release is.
    for (int i = 0; i < kChargeUpdates; ++i)
        tick(true);
    EXPECT_EQ(game.shotsFired(), 0);
    tick(false);
    EXPECT_EQ(game.shotsFired(), 1);
    EXPECT_FALSE(game.isTableAtRest());

    // Space pressed and released while the cue ball rolls fires nothing.
    tick(true);
    tick(false);
    EXPECT_EQ(game.shotsFired(), 1);

    settle();
    EXPECT_TRUE(game.isTableAtRest());
    shoot(0.5f);
    EXPECT_EQ(game.shotsFired(), 2);
}

TEST_F(Shots, TheTableIsNotAtRestWhileTheCubeIsDriven)
{
    tick(false, b2Vec2(kCubeSpeed, 0.0f));
    EXPECT_FALSE(game.isTableAtRest());
    tick();
    EXPECT_TRUE(game.isTableAtRest());
}

TEST_F(Shots, CountTheBallsPocketedFromTheirShotOnAndNotBefore)
{
    // One ball goes down before any shot, a second after the first shot.
    rollIntoTopLeftPocket(0);
    settle();
    ASSERT_EQ(game.pocketedCount(), 1);

    shoot(3.14159265f);
    EXPECT_EQ(game.pocketedSinceShot(1), 0);
    rollIntoTopLeftPocket(1);
    settle();
    ASSERT_EQ(game.pocketedCount(), 2);
    EXPECT_EQ(game.pocketedSinceShot(1), 1);

    shoot(3.14159265f);
    settle();
    EXPECT_EQ(game.pocketedSinceShot(2), 0);
    EXPECT_EQ(game.pocketedSinceShot(1), 1);
}

TEST_F(Shots, KnowWhenTheCueBallWentIntoAPocketOnceForEachTime)
{
    shoot(3.14159265f, 5);
    settle();
    EXPECT_FALSE(game.cueBallPocketedSinceShot(1));

    game.whiteBall().body->SetTransform(kNearTopLeftPocket, 0.0f);
    tick();
    shoot(kTowardsTopLeft);
    settle();
    EXPECT_TRUE(game.cueBallPocketedSinceShot(2));
    // The ball's contact with the pocket ends in the step after it is put back on its spot,
    // which asks for a second respawn: that is no second pocketing.
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ(game.cueBallPocketings(), 1);
    EXPECT_EQ(game.whiteBall().getPosition(), game.whiteBall().spawnPosition);

    shoot(0.0f, 5);
    settle();
    EXPECT_FALSE(game.cueBallPocketedSinceShot(3));
}

TEST_F(Shots, TheTableIsClearOnceEveryNumberedBallIsPocketed)
{
    for (std::size_t i = 0; i < game.balls().size(); ++i)
    {
        ASSERT_FALSE(game.allPocketed()) << i;
        rollIntoTopLeftPocket(i);
        settle();
    }
    EXPECT_EQ(game.pocketedCount(), static_cast<int>(game.balls().size()));
    EXPECT_TRUE(game.allPocketed());
}

TEST_F(Shots, TheBallsStandStillOnlySecondsAfterTheTableRestsAndTheCubeIsNotCounted)
{
    tick(false, b2Vec2(kCubeSpeed, 0.0f));
    EXPECT_FALSE(game.isTableAtRest());
    EXPECT_TRUE(game.areBallsStill());
    tick();

    shoot(0.0f);
    EXPECT_FALSE(game.areBallsStill());
    settle();
    ASSERT_TRUE(game.isTableAtRest());
    EXPECT_FALSE(game.areBallsStill()) << "a ball just below the rest speed still rolls";
    int updates = 0;
    while (!game.areBallsStill() && updates < kSettleUpdates)
    {
        tick();
        ++updates;
    }
    EXPECT_TRUE(game.areBallsStill());
    EXPECT_GT(updates, 60);
}
