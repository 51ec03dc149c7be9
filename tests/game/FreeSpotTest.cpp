#include "game/FreeSpot.hpp"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

// A ball of radius 0.125 put down on the line y = 0 between x = -4 and x = 4.

namespace
{
constexpr float kRadius = 0.125f;
constexpr float kLeft = -4.0f;
constexpr float kRight = 4.0f;
/// How close to an obstacle's edge a point found by halving may stop.
constexpr float kEdgeTolerance = 1e-5f;

b2CircleShape circle(float radius)
{
    b2CircleShape shape;
    shape.m_radius = radius;
    return shape;
}

b2PolygonShape box(float halfWidth, float halfHeight)
{
    b2PolygonShape shape;
    shape.SetAsBox(halfWidth, halfHeight);
    shape.m_radius = 0.0f;
    return shape;
}

Obstacle at(const b2Shape& shape, float x, float y, float angle = 0.0f)
{
    return Obstacle{&shape, b2Transform(b2Vec2(x, y), b2Rot(angle))};
}

std::optional<b2Vec2> nearest(const std::vector<Obstacle>& obstacles, float preferredX)
{
    return nearestFreePointOnLine(obstacles, kRadius, 0.0f, kLeft, kRight, preferredX);
}
} // namespace

TEST(FreeSpot, OverlapsOnlyWhatABallThereWouldPenetrate)
{
    const b2CircleShape ball = circle(kRadius);
    const b2PolygonShape wall = box(0.125f, 2.0f);
    const std::vector<Obstacle> obstacles{at(ball, 0.0f, 0.0f), at(wall, 3.0f, 0.0f)};

    EXPECT_TRUE(overlapsAny(obstacles, b2Vec2(0.2f, 0.1f), kRadius));
    EXPECT_TRUE(overlapsAny(obstacles, b2Vec2(2.8f, 1.9f), kRadius));
    EXPECT_FALSE(overlapsAny(obstacles, b2Vec2(0.26f, 0.0f), kRadius));
    EXPECT_FALSE(overlapsAny(obstacles, b2Vec2(2.74f, 0.0f), kRadius));
    EXPECT_FALSE(overlapsAny({}, b2Vec2(0.0f, 0.0f), kRadius));
}

TEST(FreeSpot, KeepsAFreePreferredPointOnTheLine)
{
    const b2CircleShape ball = circle(kRadius);
    // One ball on the line, one just clear of it.
    const std::vector<Obstacle> obstacles{at(ball, 1.0f, 0.0f), at(ball, -1.0f, 0.26f)};

    EXPECT_EQ(nearest(obstacles, -1.0f), b2Vec2(-1.0f, 0.0f));
    EXPECT_EQ(nearest(obstacles, 1.3f), b2Vec2(1.3f, 0.0f));
    // A preferred x beyond the stretch counts from its nearer end.
    EXPECT_EQ(nearest(obstacles, 9.0f), b2Vec2(kRight, 0.0f));
}

TEST(FreeSpot, FindsTheNearestEdgeOfWhatIsTaken)
{
    const b2CircleShape ball = circle(kRadius);
    const b2CircleShape cueBall = circle(0.15f);
    const b2PolygonShape wide = box(0.5f, 0.2f);
    const b2PolygonShape bar = box(0.5f, 0.05f);

    struct Case
    {
        const char* name;
        std::vector<Obstacle> obstacles;
        float preferredX;
        float expectedX;
    };
    const Case cases[] = {
        // A ball on the line takes 0.25 m either side of its centre.
        {"nearer side of a ball, right", {at(ball, 1.0f, 0.0f)}, 1.1f, 1.25f},
        {"nearer side of a ball, left", {at(ball, 1.0f, 0.0f)}, 0.9f, 0.75f},
        // Off the line by 0.15 m, a ball takes sqrt(0.25^2 - 0.15^2) = 0.2 m either side.
        {"ball off the line", {at(ball, 0.0f, 0.15f)}, 0.05f, 0.2f},
        {"cue ball", {at(cueBall, 0.0f, 0.0f)}, -0.01f, -0.275f},
        // Both sides as near: the left one.
        {"tie goes left", {at(ball, 2.0f, 0.0f)}, 2.0f, 1.75f},
        // An edge inside another obstacle is passed over for the next edge out.
        {"edge inside the next obstacle",
         {at(ball, 0.0f, 0.0f), at(ball, -0.3f, 0.0f)},
         -0.05f,
         0.25f},
        {"box", {at(wide, -2.0f, 0.1f)}, -1.8f, -1.375f},
        // A bar turned a quarter turn across the line: 0.05 m thick, so 0.175 m either side.
        {"bar across the line", {at(bar, 0.5f, 0.0f, 0.5f * b2_pi)}, 0.55f, 0.675f},
        // Against the end of the stretch the only free side is inwards.
        {"at the end of the stretch", {at(ball, 3.9f, 0.0f)}, 3.95f, 3.65f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::optional<b2Vec2> found = nearest(c.obstacles, c.preferredX);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->y, 0.0f);
        EXPECT_NEAR(found->x, c.expectedX, kEdgeTolerance);
        EXPECT_FALSE(overlapsAny(c.obstacles, *found, kRadius));
        // A step nearer to the preferred point is taken.
        const float towards = c.preferredX > found->x ? 1e-3f : -1e-3f;
        EXPECT_TRUE(overlapsAny(c.obstacles, *found + b2Vec2(towards, 0.0f), kRadius));
    }
}

TEST(FreeSpot, FindsNothingWhenTheWholeStretchIsTaken)
{
    const b2PolygonShape cover = box(4.5f, 0.1f);
    EXPECT_FALSE(nearest({at(cover, 0.0f, 0.0f)}, 1.0f).has_value());

    // Balls side by side over the whole stretch.
    const b2CircleShape ball = circle(kRadius);
    std::vector<Obstacle> row;
    for (float x = kLeft; x <= kRight + 0.2f; x += 0.25f)
        row.push_back(at(ball, x, 0.0f));
    EXPECT_FALSE(nearest(row, 0.1f).has_value());
}
