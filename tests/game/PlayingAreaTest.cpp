#include "game/PlayingArea.hpp"

#include "game/GameManager.hpp"
#include "objects/CollisionFilter.hpp"
#include "support/CoutCapture.hpp"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

namespace
{
constexpr float kStep = kUpdateInterval;

std::unique_ptr<GameManager> quietGame()
{
    CoutCapture quiet;
    return std::make_unique<GameManager>();
}

b2AABB boxOf(const Block& wall)
{
    b2AABB box;
    wall.body->GetFixtureList()->GetShape()->ComputeAABB(&box, wall.body->GetTransform(), 0);
    return box;
}

/// A body put outside the playing area, moving, just before an update.
struct Stray
{
    const char* name;
    DynamicPolygon& (*object)(GameManager&);
    b2Vec2 position;
    b2Vec2 velocity;
    float angularVelocity;
};

void PrintTo(const Stray& stray, std::ostream* out)
{
    *out << stray.name;
}

class StrayBody : public ::testing::TestWithParam<Stray>
{
};

/// Whether a ball of `radius` at `centre` overlaps a solid fixture that balls meet, other than
/// its own body's.
bool overlapsSomething(const GameManager& game, const b2Body* own, b2Vec2 centre, float radius)
{
    b2CircleShape ball;
    ball.m_radius = radius;
    const b2Transform at(centre, b2Rot(0.0f));
    for (const b2Body* body = game.world()->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        if (body == own)
            continue;
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
             fixture = fixture->GetNext())
        {
            const b2Filter& filter = fixture->GetFilterData();
            const bool solid =
                !fixture->IsSensor() && (filter.categoryBits & collision::kBallMask) != 0;
            const bool meetsBalls = (filter.maskBits & collision::kBallCategory) != 0;
            if (solid && meetsBalls &&
                b2TestOverlap(&ball, 0, fixture->GetShape(), 0, at, body->GetTransform()))
                return true;
        }
    }
    return false;
}

/// A ball near one wall's middle, a hundredth of a metre to the table's side of it or past it.
struct NearAMiddle
{
    const char* name;
    /// Index into the game's balls.
    std::size_t ball;
    b2Vec2 shortOfTheMiddle;
    b2Vec2 pastTheMiddle;
    /// Away from the table, across the wall.
    b2Vec2 outwards;
};

void PrintTo(const NearAMiddle& near, std::ostream* out)
{
    *out << near.name;
}

class WallMiddle : public ::testing::TestWithParam<NearAMiddle>
{
};
} // namespace

TEST(PlayingArea, IsBoundedByTheWallsInnerFaces)
{
    const auto game = quietGame();
    ASSERT_EQ(game->blocks().size(), 4u);
    // Left, right, bottom, top.
    EXPECT_FLOAT_EQ(boxOf(game->blocks()[0]).upperBound.x, layout::kPlayingAreaLeft);
    EXPECT_FLOAT_EQ(boxOf(game->blocks()[1]).lowerBound.x, layout::kPlayingAreaRight);
    EXPECT_FLOAT_EQ(boxOf(game->blocks()[2]).lowerBound.y, layout::kPlayingAreaBottom);
    EXPECT_FLOAT_EQ(boxOf(game->blocks()[3]).upperBound.y, layout::kPlayingAreaTop);

    // The walls' middles: the walls' centre lines.
    EXPECT_FLOAT_EQ(game->blocks()[0].body->GetPosition().x, layout::kWallMiddleLeft);
    EXPECT_FLOAT_EQ(game->blocks()[1].body->GetPosition().x, layout::kWallMiddleRight);
    EXPECT_FLOAT_EQ(game->blocks()[2].body->GetPosition().y, layout::kWallMiddleBottom);
    EXPECT_FLOAT_EQ(game->blocks()[3].body->GetPosition().y, layout::kWallMiddleTop);
    EXPECT_FLOAT_EQ(layout::kCentreLineY, game->table().getPosition().y);

    // The edge belongs to the area; the next float beyond it does not.
    EXPECT_TRUE(isInPlayingArea(b2Vec2(layout::kPlayingAreaLeft, layout::kPlayingAreaTop)));
    EXPECT_TRUE(isInPlayingArea(b2Vec2(layout::kPlayingAreaRight, layout::kPlayingAreaBottom)));
    EXPECT_FALSE(isInPlayingArea(b2Vec2(std::nextafter(layout::kPlayingAreaLeft, -5.0f), 0.0f)));
    EXPECT_FALSE(isInPlayingArea(b2Vec2(std::nextafter(layout::kPlayingAreaRight, 5.0f), 0.0f)));
    EXPECT_FALSE(isInPlayingArea(b2Vec2(0.0f, std::nextafter(layout::kPlayingAreaTop, -5.0f))));
    EXPECT_FALSE(isInPlayingArea(b2Vec2(0.0f, std::nextafter(layout::kPlayingAreaBottom, 5.0f))));
}

TEST_P(StrayBody, IsPutBackAtItsStartStillInTheSameUpdate)
{
    const Stray& stray = GetParam();
    const auto game = quietGame();
    DynamicPolygon& object = stray.object(*game);
    const b2Vec2 start(object.spawnPosition.x, object.spawnPosition.y);
    object.body->SetTransform(stray.position, 0.7f);
    object.body->SetLinearVelocity(stray.velocity);
    object.body->SetAngularVelocity(stray.angularVelocity);

    CoutCapture capture;
    game->update(kStep);

    EXPECT_EQ(object.body->GetPosition(), start);
    EXPECT_EQ(object.body->GetAngle(), 0.0f);
    EXPECT_EQ(object.body->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(object.body->GetAngularVelocity(), 0.0f);
    EXPECT_EQ(object.getPosition(), object.spawnPosition);
    EXPECT_FALSE(object.pocketed);
    EXPECT_EQ(game->pocketedCount(), 0);
    EXPECT_EQ(game->strayReturns(), 1);
    EXPECT_EQ(capture.text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    OutsideEachWall, StrayBody,
    ::testing::Values(Stray{"CubeBeyondTheLeftWall",
                            [](GameManager& g) -> DynamicPolygon& { return g.cube(); },
                            b2Vec2(-4.5f, -1.0f), b2Vec2(-1.0f, 1.0f), 5.0f},
                      Stray{"CueBallBeyondTheRightWall",
                            [](GameManager& g) -> DynamicPolygon& { return g.whiteBall(); },
                            b2Vec2(4.4f, -0.5f), b2Vec2(3.0f, 0.0f), 0.0f},
                      Stray{"ApexBallAboveTheTopWall",
                            [](GameManager& g) -> DynamicPolygon& { return g.balls()[0]; },
                            b2Vec2(1.5f, -3.4f), b2Vec2(0.0f, -2.0f), 1.0f},
                      Stray{"BallFiveBelowTheBottomWall",
                            [](GameManager& g) -> DynamicPolygon& { return g.balls()[14]; },
                            b2Vec2(-1.0f, 1.5f), b2Vec2(0.5f, 1.0f), 0.0f}),
    [](const ::testing::TestParamInfo<Stray>& info) { return std::string(info.param.name); });

TEST(PlayingArea, BodiesWhoseCentresAreInsideAndPocketedBallsAreLeftWhereTheyAre)
{
    const auto game = quietGame();
    // Each touches a wall, its edge a little past the wall's inner face, its centre inside.
    struct Placed
    {
        const char* name;
        DynamicPolygon& object;
        b2Vec2 position;
    };
    const Placed placed[] = {
        {"cube at the left wall", game->cube(), b2Vec2(-3.66f, -1.0f)},
        {"cue ball at the right wall", game->whiteBall(), b2Vec2(3.74f, -0.5f)},
        {"apex ball at the bottom wall", game->balls()[0], b2Vec2(1.0f, 0.76f)},
        {"ball 5 at the top wall", game->balls()[14], b2Vec2(-1.0f, -2.76f)},
    };
    for (const Placed& p : placed)
        p.object.body->SetTransform(p.position, 0.0f);
    DynamicPolygon& pocketed = game->balls()[7];
    pocketed.pocketed = true;
    pocketed.body->SetTransform(b2Vec2(0.0f, 3.0f), 0.0f);

    CoutCapture capture;
    game->update(kStep);

    for (const Placed& p : placed)
    {
        SCOPED_TRACE(p.name);
        EXPECT_NEAR(p.object.body->GetPosition().x, p.position.x, 0.05f);
        EXPECT_NEAR(p.object.body->GetPosition().y, p.position.y, 0.05f);
    }
    EXPECT_EQ(pocketed.body->GetPosition(), b2Vec2(0.0f, 3.0f));
    EXPECT_TRUE(pocketed.pocketed);
    EXPECT_EQ(game->strayReturns(), 0);
    EXPECT_EQ(capture.text(), "");
}

TEST_P(WallMiddle, ABallOnlyInsideAWallIsLeftForTheWallToPushBack)
{
    const NearAMiddle& near = GetParam();
    const auto game = quietGame();
    DynamicPolygon& ball = game->balls()[near.ball];
    ball.body->SetTransform(near.shortOfTheMiddle, 0.0f);
    ball.body->SetLinearVelocity(near.outwards);

    CoutCapture capture;
    game->update(kStep);
    EXPECT_EQ(game->strayReturns(), 0);
    EXPECT_NE(ball.body->GetPosition(), b2Vec2(ball.spawnPosition.x, ball.spawnPosition.y));

    // The wall, not the game, brings it back onto the table within a few updates.
    int updates = 1;
    for (; updates < 60 && !isInPlayingArea(ball.body->GetPosition()); ++updates)
        game->update(kStep);
    EXPECT_TRUE(isInPlayingArea(ball.body->GetPosition()))
        << ball.body->GetPosition().x << ", " << ball.body->GetPosition().y;
    EXPECT_LE(updates, 10);
    EXPECT_EQ(game->strayReturns(), 0);
    EXPECT_FALSE(ball.pocketed);
}

TEST_P(WallMiddle, ABallPastAWallsMiddleIsPutBackOnItsRackSpot)
{
    const NearAMiddle& near = GetParam();
    const auto game = quietGame();
    DynamicPolygon& ball = game->balls()[near.ball];
    ball.body->SetTransform(near.pastTheMiddle, 0.3f);
    ball.body->SetLinearVelocity(-near.outwards);

    CoutCapture capture;
    game->update(kStep);

    EXPECT_EQ(game->strayReturns(), 1);
    EXPECT_EQ(ball.body->GetPosition(), b2Vec2(ball.spawnPosition.x, ball.spawnPosition.y));
    EXPECT_EQ(ball.body->GetAngle(), 0.0f);
    EXPECT_EQ(ball.body->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(ball.getPosition(), ball.spawnPosition);
}

// Each away from the mechanisms; the ball's velocity takes it further into the wall.
INSTANTIATE_TEST_SUITE_P(
    EachWall, WallMiddle,
    ::testing::Values(
        NearAMiddle{"Left", 14, b2Vec2(-3.99f, -1.5f), b2Vec2(-4.01f, -1.5f), b2Vec2(-1.0f, 0.0f)},
        NearAMiddle{"Right", 0, b2Vec2(3.99f, -1.0f), b2Vec2(4.01f, -1.0f), b2Vec2(1.0f, 0.0f)},
        NearAMiddle{"Top", 4, b2Vec2(-1.0f, -2.99f), b2Vec2(-1.0f, -3.01f), b2Vec2(0.0f, -1.0f)},
        NearAMiddle{"Bottom", 10, b2Vec2(1.0f, 0.99f), b2Vec2(1.0f, 1.01f), b2Vec2(0.0f, 1.0f)}),
    [](const ::testing::TestParamInfo<NearAMiddle>& info) { return std::string(info.param.name); });

TEST(PlayingArea, BallsPutBackOntoTakenRackSpotsGoToTheNearestFreePointsOfTheCentreLine)
{
    const auto game = quietGame();
    // Balls 9 and 7 (the apex and the ball behind it, above the centre line) pass the right
    // wall's middle in one step; balls 5 and 6 stand on their rack spots.
    DynamicPolygon& nine = game->balls()[0];
    DynamicPolygon& seven = game->balls()[1];
    DynamicPolygon& five = game->balls()[14];
    DynamicPolygon& six = game->balls()[6];
    ASSERT_EQ(nine.number, 9);
    ASSERT_EQ(seven.number, 7);
    ASSERT_EQ(five.number, 5);
    ASSERT_EQ(six.number, 6);
    nine.body->SetTransform(b2Vec2(4.2f, -1.0f), 0.0f);
    seven.body->SetTransform(b2Vec2(4.2f, -0.5f), 0.0f);
    five.body->SetTransform(b2Vec2(nine.spawnPosition.x, nine.spawnPosition.y), 0.0f);
    six.body->SetTransform(b2Vec2(seven.spawnPosition.x, seven.spawnPosition.y), 0.0f);

    CoutCapture capture;
    game->update(kStep);
    EXPECT_EQ(game->strayReturns(), 2);

    // Ball 9's nearest free point touches ball 5 on its left (the rack is behind it on the
    // right). Ball 7's, nearest to x = 1.775, is then left of ball 9, which was put back first:
    // to the right the rack takes the line up to x = 2.85.
    const b2Vec2 nineAt = nine.body->GetPosition();
    const b2Vec2 sevenAt = seven.body->GetPosition();
    EXPECT_EQ(nineAt.y, layout::kCentreLineY);
    EXPECT_EQ(sevenAt.y, layout::kCentreLineY);
    EXPECT_NEAR(nineAt.x, five.body->GetPosition().x - 0.25f, 1e-4f);
    EXPECT_NEAR(sevenAt.x, nineAt.x - 0.25f, 1e-4f);
    for (const DynamicPolygon* ball : {&nine, &seven})
    {
        SCOPED_TRACE(ball->number);
        EXPECT_FALSE(overlapsSomething(*game, ball->body, ball->body->GetPosition(), 0.125f));
        EXPECT_EQ(ball->body->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
        EXPECT_EQ(ball->getPosition(),
                  sf::Vector2f(ball->body->GetPosition().x, layout::kCentreLineY));
        // Any point nearer to the rack spot is taken.
        const float nearer = ball->spawnPosition.x > ball->body->GetPosition().x ? 1e-3f : -1e-3f;
        EXPECT_TRUE(overlapsSomething(*game, ball->body,
                                      ball->body->GetPosition() + b2Vec2(nearer, 0.0f), 0.125f));
    }

    // They stay put: nothing pushes them away in the updates after.
    for (int i = 0; i < 30; ++i)
        game->update(kStep);
    EXPECT_NEAR(nine.body->GetPosition().x, nineAt.x, 1e-3f);
    EXPECT_NEAR(seven.body->GetPosition().x, sevenAt.x, 1e-3f);
    EXPECT_EQ(game->strayReturns(), 2);
}
