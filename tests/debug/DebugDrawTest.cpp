/*
 * Checks how DebugDraw turns Box2D's drawing callbacks into SFML vertex arrays. Calls append to
 * the public arrays member in the order they are made, so the tests find a shape by its index
 * there. They compare primitive types, vertex counts, colours and positions, and need no window or
 * world because the callbacks are called directly.
 */
#include "debug/DebugDraw.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// 0.5 * 255 = 127.5 becomes 127 and 0.9 * 255 = 229.5 becomes 229, so rounding up would show. The
// alpha of 0.3 shows that transparency is dropped.
const b2Color kEngineColour(0.5f, 0.9f, 0.5f, 0.3f);
/// What kEngineColour becomes: channels truncated, alpha always opaque.
const sf::Color kConverted(127, 229, 127, 255);

const b2Vec2 kSquare[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
} // namespace

TEST(DebugDraw, StartsWithNoFlagsAndNothingCollected)
{
    const DebugDraw drawer;
    EXPECT_EQ(drawer.GetFlags(), 0u);
    EXPECT_TRUE(drawer.arrays.empty());
}

TEST(DebugDraw, TurnsEachRequestIntoItsVertexArrays)
{
    struct Case
    {
        const char* request;
        // A lambda without captures converts to this plain function pointer, so each one is given
        // its drawer as an argument.
        void (*emit)(DebugDraw&);
        sf::PrimitiveType type;
        // An outline needs one vertex more than the polygon has corners, to return to its start: 5
        // for the square. The filled quad needs just the 4.
        std::size_t vertexCount;
    };
    const Case cases[] = {
        {"DrawPolygon", [](DebugDraw& d) { d.DrawPolygon(kSquare, 4, kEngineColour); },
         sf::LineStrip, 5},
        {"DrawSolidPolygon", [](DebugDraw& d) { d.DrawSolidPolygon(kSquare, 4, kEngineColour); },
         sf::Quads, 4},
        {"DrawCircle", [](DebugDraw& d) { d.DrawCircle(b2Vec2(1, 2), 0.5f, kEngineColour); },
         sf::LineStrip, 30},
        {"DrawSegment",
         [](DebugDraw& d) { d.DrawSegment(b2Vec2(0, 0), b2Vec2(1, 1), kEngineColour); }, sf::Lines,
         2},
        {"DrawPoint", [](DebugDraw& d) { d.DrawPoint(b2Vec2(3, 4), 5.0f, kEngineColour); },
         sf::Points, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.request);
        // A new drawer for each case keeps the array count at one and the shape at index 0.
        DebugDraw drawer;
        c.emit(drawer);
        ASSERT_EQ(drawer.arrays.size(), 1u);
        const sf::VertexArray& array = drawer.arrays[0];
        EXPECT_EQ(array.getPrimitiveType(), c.type);
        ASSERT_EQ(array.getVertexCount(), c.vertexCount);
        for (std::size_t i = 0; i < array.getVertexCount(); ++i)
            EXPECT_EQ(array[i].color, kConverted);
    }
}

TEST(DebugDraw, ClosesPolygonOutlinesAndPassesPositionsThroughInMetres)
{
    DebugDraw drawer;
    drawer.DrawPolygon(kSquare, 4, kEngineColour);
    drawer.DrawSolidPolygon(kSquare, 4, kEngineColour);
    drawer.DrawPoint(b2Vec2(3.5f, -4.25f), 5.0f, kEngineColour);
    const sf::VertexArray& outline = drawer.arrays[0];
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(outline[i].position, sf::Vector2f(kSquare[i].x, kSquare[i].y));
        // The filled square was drawn second, so it is at index 1, with its corners in the same
        // order as the outline's.
        EXPECT_EQ(drawer.arrays[1][i].position, outline[i].position);
    }
    EXPECT_EQ(outline[4].position, outline[0].position);
    // The negative y comes through unchanged: the drawer neither flips the axis nor scales to
    // pixels.
    EXPECT_EQ(drawer.arrays[2][0].position, sf::Vector2f(3.5f, -4.25f));
}

TEST(DebugDraw, SolidCircleIsAFanAndARedRadiusLine)
{
    DebugDraw drawer;
    const b2Vec2 centre(1.0f, -2.0f);
    const float radius = 0.5f;
    drawer.DrawSolidCircle(centre, radius, b2Vec2(0.0f, 1.0f), kEngineColour);
    ASSERT_EQ(drawer.arrays.size(), 2u);

    const sf::VertexArray& fan = drawer.arrays[0];
    EXPECT_EQ(fan.getPrimitiveType(), sf::TriangleFan);
    // One centre vertex and 30 rim vertices.
    ASSERT_EQ(fan.getVertexCount(), 31u);
    EXPECT_EQ(fan[0].position, sf::Vector2f(1.0f, -2.0f));
    // Rim points every 6.3 / 29 rad; the last lies at 6.3 rad, just past a full turn.
    for (std::size_t i = 0; i < 30; ++i)
    {
        const float angle = static_cast<float>(i) * 0.21724139f;
        EXPECT_NEAR(fan[i + 1].position.x, 1.0f + radius * std::cos(angle), 1e-6);
        EXPECT_NEAR(fan[i + 1].position.y, -2.0f + radius * std::sin(angle), 1e-6);
        EXPECT_EQ(fan[i + 1].color, kConverted);
    }
    // 29 steps reach 6.3 rad, about 0.017 past the first rim point, so the fan closes without a
    // gap.
    EXPECT_NEAR(fan[30].position.x, 1.0f + radius * std::cos(6.3f), 1e-5);

    const sf::VertexArray& line = drawer.arrays[1];
    EXPECT_EQ(line.getPrimitiveType(), sf::Lines);
    ASSERT_EQ(line.getVertexCount(), 2u);
    EXPECT_EQ(line[0].position, sf::Vector2f(1.0f, -2.0f));
    // The line ends at centre + radius * axis: -2 + 0.5 * 1 = -1.5 in y, with x unchanged.
    EXPECT_EQ(line[1].position, sf::Vector2f(1.0f, -1.5f));
    // The radius line ignores the colour passed in, so it stands out against the fill.
    EXPECT_EQ(line[0].color, sf::Color(255, 0, 0, 255));
    EXPECT_EQ(line[1].color, sf::Color(255, 0, 0, 255));
}

TEST(DebugDraw, TransformsAreNotDrawnAndArraysCollectInOrder)
{
    DebugDraw drawer;
    drawer.DrawPoint(b2Vec2(0, 0), 1.0f, kEngineColour);
    drawer.DrawTransform(b2Transform(b2Vec2(1, 1), b2Rot(0.5f)));
    drawer.DrawSegment(b2Vec2(0, 0), b2Vec2(1, 0), kEngineColour);
    // Had the transform added an array, there would be three and the segment would not be at index
    // 1.
    ASSERT_EQ(drawer.arrays.size(), 2u);
    EXPECT_EQ(drawer.arrays[0].getPrimitiveType(), sf::Points);
    EXPECT_EQ(drawer.arrays[1].getPrimitiveType(), sf::Lines);
}
