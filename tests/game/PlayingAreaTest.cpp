#include "game/PlayingArea.hpp"

#include "game/GameManager.hpp"
#include "support/CoutCapture.hpp"

#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

namespace
{
constexpr float kStep = 1.0f / 60.0f;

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
} // namespace

TEST(PlayingArea, IsBoundedByTheWallsInnerFaces)
{
    const auto game = quietGame();
    ASSERT_EQ(game->blocks.size(), 4u);
    // Left, right, bottom, top.
    EXPECT_FLOAT_EQ(boxOf(game->blocks[0]).upperBound.x, kPlayingAreaLeft);
    EXPECT_FLOAT_EQ(boxOf(game->blocks[1]).lowerBound.x, kPlayingAreaRight);
    EXPECT_FLOAT_EQ(boxOf(game->blocks[2]).lowerBound.y, kPlayingAreaBottom);
    EXPECT_FLOAT_EQ(boxOf(game->blocks[3]).upperBound.y, kPlayingAreaTop);

    // The edge belongs to the area; the next float beyond it does not.
    EXPECT_TRUE(isInPlayingArea(b2Vec2(kPlayingAreaLeft, kPlayingAreaTop)));
    EXPECT_TRUE(isInPlayingArea(b2Vec2(kPlayingAreaRight, kPlayingAreaBottom)));
    EXPECT_FALSE(isInPlayingArea(b2Vec2(std::nextafter(kPlayingAreaLeft, -5.0f), 0.0f)));
    EXPECT_FALSE(isInPlayingArea(b2Vec2(std::nextafter(kPlayingAreaRight, 5.0f), 0.0f)));
    EXPECT_FALSE(isInPlayingArea(b2Vec2(0.0f, std::nextafter(kPlayingAreaTop, -5.0f))));
    EXPECT_FALSE(isInPlayingArea(b2Vec2(0.0f, std::nextafter(kPlayingAreaBottom, 5.0f))));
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
    EXPECT_EQ(game->pocketedCount, 0);
    EXPECT_EQ(game->strayReturns, 1);
    EXPECT_EQ(capture.text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    OutsideEachWall, StrayBody,
    ::testing::Values(Stray{"CubeBeyondTheLeftWall",
                            [](GameManager& g) -> DynamicPolygon& { return g.cube; },
                            b2Vec2(-4.5f, -1.0f), b2Vec2(-1.0f, 1.0f), 5.0f},
                      Stray{"CueBallBeyondTheRightWall",
                            [](GameManager& g) -> DynamicPolygon& { return g.whiteBall; },
                            b2Vec2(4.4f, -0.5f), b2Vec2(3.0f, 0.0f), 0.0f},
                      Stray{"ApexBallAboveTheTopWall",
                            [](GameManager& g) -> DynamicPolygon& { return g.balls[0]; },
                            b2Vec2(1.5f, -3.4f), b2Vec2(0.0f, -2.0f), 1.0f},
                      Stray{"BallFiveBelowTheBottomWall",
                            [](GameManager& g) -> DynamicPolygon& { return g.balls[14]; },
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
        {"cube at the left wall", game->cube, b2Vec2(-3.66f, -1.0f)},
        {"cue ball at the right wall", game->whiteBall, b2Vec2(3.74f, -0.5f)},
        {"apex ball at the bottom wall", game->balls[0], b2Vec2(1.0f, 0.76f)},
        {"ball 5 at the top wall", game->balls[14], b2Vec2(-1.0f, -2.76f)},
    };
    for (const Placed& p : placed)
        p.object.body->SetTransform(p.position, 0.0f);
    DynamicPolygon& pocketed = game->balls[7];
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
    EXPECT_EQ(game->strayReturns, 0);
    EXPECT_EQ(capture.text(), "");
}
