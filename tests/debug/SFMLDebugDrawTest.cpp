#include "debug/SFMLDebugDraw.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/View.hpp>
#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

namespace
{
/// A world with one static box and one awake dynamic ball, seen by a 100 x 100 px, 4 x 4 m view.
class SFMLDebugDrawTest : public ::testing::Test
{
protected:
    SFMLDebugDrawTest() : world(b2Vec2(0.0f, 0.0f))
    {
        b2BodyDef boxDef;
        boxDef.position.Set(-1.0f, 0.0f);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        world.CreateBody(&boxDef)->CreateFixture(&box, 1.0f);

        b2BodyDef ballDef;
        ballDef.type = b2_dynamicBody;
        ballDef.position.Set(1.0f, 0.0f);
        b2CircleShape ball;
        ball.m_radius = 0.5f;
        world.CreateBody(&ballDef)->CreateFixture(&ball, 1.0f);

        target.create(100, 100);
        target.setView(sf::View(sf::Vector2f(0.0f, 0.0f), sf::Vector2f(4.0f, 4.0f)));
    }

    sf::Image drawOverlay()
    {
        target.clear(sf::Color::White);
        target.draw(overlay);
        target.display();
        return target.getTexture().copyToImage();
    }

    b2World world;
    SFMLDebugDraw overlay;
    sf::RenderTexture target;
};
} // namespace

TEST_F(SFMLDebugDrawTest, BindsToTheWorldForShapesOnly)
{
    EXPECT_EQ(overlay.world, nullptr);
    overlay.setWorld(&world);
    EXPECT_EQ(overlay.world, &world);
    EXPECT_EQ(overlay.drawer.GetFlags(), static_cast<uint32>(b2Draw::e_shapeBit));
}

TEST_F(SFMLDebugDrawTest, EachDrawAddsAFreshSetUntilCleared)
{
    overlay.setWorld(&world);
    drawOverlay();
    // The box is one quad; the ball a fan and its radius line.
    ASSERT_EQ(overlay.drawer.arrays.size(), 3u);
    drawOverlay();
    EXPECT_EQ(overlay.drawer.arrays.size(), 6u);
    overlay.clear();
    EXPECT_TRUE(overlay.drawer.arrays.empty());
}

TEST_F(SFMLDebugDrawTest, DrawsFixturesWhereTheirBodiesAre)
{
    overlay.setWorld(&world);
    const sf::Image frame = drawOverlay();
    // Box centre (-1, 0) and ball (1, 0.25) fall on pixels (25, 50) and (75, 56).
    EXPECT_NE(frame.getPixel(25, 50), sf::Color::White);
    EXPECT_NE(frame.getPixel(75, 56), sf::Color::White);
    EXPECT_EQ(frame.getPixel(50, 10), sf::Color::White);

    // Each fill carries the engine's colour for its body's state, opaque: (0.5, 0.9, 0.5) for a
    // static body, (0.9, 0.7, 0.7) for an awake one.
    ASSERT_EQ(overlay.drawer.arrays.size(), 3u);
    struct Fill
    {
        sf::PrimitiveType type;
        sf::Color colour;
    };
    const Fill fills[] = {{sf::Quads, sf::Color(127, 229, 127, 255)},
                          {sf::TriangleFan, sf::Color(229, 178, 178, 255)}};
    for (const Fill& fill : fills)
    {
        int found = 0;
        for (const sf::VertexArray& array : overlay.drawer.arrays)
        {
            if (array.getPrimitiveType() != fill.type)
                continue;
            ++found;
            for (std::size_t i = 0; i < array.getVertexCount(); ++i)
                EXPECT_EQ(array[i].color, fill.colour) << "vertex " << i;
        }
        EXPECT_EQ(found, 1);
    }
}
