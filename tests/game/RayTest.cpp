#include "game/Ray.hpp"

#include "objects/Block.hpp"
#include "objects/DynamicPolygon.hpp"
#include "objects/Sensor.hpp"
#include "support/CoutCapture.hpp"
#include "support/ObjectDefs.hpp"

#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
/// A zero-gravity world in which objects are placed on the line y = 0 and a red ray is cast
/// from the origin.
class RayTest : public ::testing::Test
{
protected:
    RayTest() : world(b2Vec2(0.0f, 0.0f)), ray(&world, sf::Color::Red) {}

    /// A static 0.2 m square wall centred at (x, y).
    Block wallAt(float x, float y = 0.0f)
    {
        return Block(&world, sf::Vector2f(x, y), sf::Vector2f(0.2f, 0.2f), nullptr, {0, 0, 1, 1});
    }

    /// A numbered ball of radius 0.125 at (x, 0).
    DynamicPolygon ballAt(float x)
    {
        return DynamicPolygon(&world, ballDef(sf::Vector2f(x, 0.0f), 1));
    }

    sf::Vector2f end() const { return ray.vertices[1].position; }

    b2World world;
    Ray ray;
};
} // namespace

TEST_F(RayTest, RunsTenMetresWhenNothingIsInTheWay)
{
    ray.setAngle(0.5f);
    ray.update(sf::Vector2f(1.0f, -2.0f));
    EXPECT_EQ(ray.vertices[0].position, sf::Vector2f(1.0f, -2.0f));
    EXPECT_FLOAT_EQ(end().x, 1.0f + 10.0f * std::cos(0.5f));
    EXPECT_FLOAT_EQ(end().y, -2.0f + 10.0f * std::sin(0.5f));
    EXPECT_EQ(ray.vertices.getPrimitiveType(), sf::Lines);
    EXPECT_EQ(ray.vertices[0].color, sf::Color::Red);
    EXPECT_EQ(ray.vertices[1].color, sf::Color::Red);
}

TEST_F(RayTest, StopsAtTheNearestSurfaceWhateverTheCreationOrder)
{
    // The world lists its bodies newest first, so the walls the ray crosses come in the order
    // 3, 2, 4: the nearest is neither the first nor the last one met.
    const Block far = wallAt(4.0f);
    const Block near = wallAt(2.0f);
    const Block between = wallAt(3.0f);
    const Block behind = wallAt(-1.0f);
    ASSERT_EQ(world.GetBodyList()->GetNext(), between.body);
    ray.update(sf::Vector2f(0.0f, 0.0f));
    EXPECT_NEAR(end().x, 1.9f, 1e-5);
    EXPECT_NEAR(end().y, 0.0f, 1e-5);

    // Turned straight down (clockwise on screen), it meets a wall below instead.
    const Block below = wallAt(0.0f, 3.0f);
    ray.setAngle(1.5707964f);
    ray.update(sf::Vector2f(0.0f, 0.0f));
    EXPECT_NEAR(end().x, 0.0f, 1e-5);
    EXPECT_NEAR(end().y, 2.9f, 1e-5);
}

TEST_F(RayTest, PassesThroughSensorsButIsStoppedByAPocketedBall)
{
    const Sensor pocket(&world, sf::Vector2f(1.0f, 0.0f), sf::Vector2f(0.25f, 0.25f),
                        sf::Color::Yellow);
    DynamicPolygon ball = ballAt(3.0f);
    {
        CoutCapture quiet;
        ball.enterPocket();
    }
    ASSERT_EQ(ball.body->GetFixtureList()->GetFilterData().maskBits, 0);

    ray.update(sf::Vector2f(0.0f, 0.0f));
    EXPECT_NEAR(end().x, 2.875f, 1e-5);
}

TEST_F(RayTest, IsNotStoppedByTheBallItStartsIn)
{
    const DynamicPolygon cueBall = ballAt(0.0f);
    const Block wall = wallAt(5.0f);
    ray.update(sf::Vector2f(0.0f, 0.0f));
    EXPECT_NEAR(end().x, 4.9f, 1e-5);
}

TEST_F(RayTest, FollowsBodiesThatMoved)
{
    const DynamicPolygon ball = ballAt(3.0f);
    ray.update(sf::Vector2f(0.0f, 0.0f));
    EXPECT_NEAR(end().x, 2.875f, 1e-5);

    ball.body->SetTransform(b2Vec2(6.0f, 0.0f), 0.0f);
    ray.update(sf::Vector2f(0.0f, 0.0f));
    EXPECT_NEAR(end().x, 5.875f, 1e-5);
}

TEST(RayPlaceholder, HasNoVerticesAndTheFullLength)
{
    const Ray ray;
    EXPECT_EQ(ray.vertices.getVertexCount(), 0u);
    EXPECT_EQ(ray.angle, 0.0f);
    EXPECT_EQ(ray.length, 10.0f);
}
