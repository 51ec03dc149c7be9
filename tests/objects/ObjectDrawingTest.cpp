/*
 * Renders blocks, a sensor, balls, cubes and turning mechanisms into an off-screen texture and
 * reads pixels back to see where they landed. The fixture owns the texture and a Box2D world that
 * is never stepped, so objects may overlap and poses set by hand stay put. The test builds its
 * objects, turns some bodies and calls update() on their owners, then walks a table of colours and
 * points. For each entry, a picture with default render states is checked against the points and
 * then becomes the reference that pictures with other states must match exactly.
 */
#include "objects/Block.hpp"
#include "objects/DynamicPolygon.hpp"
#include "objects/Sensor.hpp"
#include "objects/Slider.hpp"
#include "objects/Spinner.hpp"
#include "objects/Trapdoor.hpp"
#include "support/CoutCapture.hpp"
#include "support/ObjectDefs.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/View.hpp>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Not black, so that additive blending would show: red added to this grey gives (255, 40, 40),
// while on black it would stay pure red. It also differs from each colour the cases expect.
const sf::Color kBackground(40, 40, 40, 255);

/// A 3 x 3 m view centred on the origin over 300 x 300 pixels: 100 pixels per metre, with world
/// y growing downward as in the game.
class ObjectDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so nothing is drawn into a
        // texture that could not be created.
        ASSERT_TRUE(target.create(300, 300));
        // Has to follow create(), which puts the target back to its default view measured in
        // pixels.
        target.setView(sf::View(sf::Vector2f(0.0f, 0.0f), sf::Vector2f(3.0f, 3.0f)));
    }

    // Clears first, so a picture holds only what this one call draws. The returned image is a copy
    // in main memory, which later calls do not change.
    sf::Image render(const std::function<void(sf::RenderTarget&)>& draw)
    {
        target.clear(kBackground);
        draw(target);
        // SFML needs display() before the texture is read; without it the contents may be
        // incomplete.
        target.display();
        return target.getTexture().copyToImage();
    }

    // Shifts the origin to the view's corner and scales: (0.5, -0.5) becomes pixel (200, 100).
    // Both coordinates must be at least -1.5 and below 1.5, or the pixel lies outside the image.
    static sf::Color pixelAt(const sf::Image& image, sf::Vector2f metres)
    {
        return image.getPixel(static_cast<unsigned>((metres.x + 1.5f) * 100.0f),
                              static_cast<unsigned>((metres.y + 1.5f) * 100.0f));
    }

    // Counts exact mismatches, alpha included, with no tolerance. The loops run over the size of
    // `a`, so `b` must be at least as large; pictures from render() are both 300 x 300.
    static std::size_t differingPixels(const sf::Image& a, const sf::Image& b)
    {
        std::size_t count = 0;
        for (unsigned y = 0; y < a.getSize().y; ++y)
        {
            for (unsigned x = 0; x < a.getSize().x; ++x)
                count += a.getPixel(x, y) != b.getPixel(x, y) ? 1 : 0;
        }
        return count;
    }

    sf::RenderTexture target;
    b2World world{b2Vec2(0.0f, 0.0f)};
};
} // namespace

TEST_F(ObjectDrawing, ObjectsLandOnTheSamePixelsWhateverRenderStatesArePassed)
{
    // One flat colour over the whole sheet, so the expected pixel is the same whichever texel gets
    // sampled.
    sf::Image sheetImage;
    sheetImage.create(4, 4, sf::Color(200, 100, 50, 255));
    sf::Texture sheet;
    ASSERT_TRUE(sheet.loadFromImage(sheetImage));

    // Covers x from 0 to 1 and y from -0.75 to -0.25. The probes sit about two pixels to either
    // side of those edges, such as x = 0.02 inside and x = -0.02 outside.
    Block plainBlock(&world, {0.5f, -0.5f}, {1.0f, 0.5f}, nullptr, {0, 0, 4, 4});
    plainBlock.setFillColor(sf::Color::Red);
    const Block texturedBlock(&world, {-0.75f, 0.75f}, {0.5f, 0.5f}, &sheet, {0, 0, 4, 4});
    // Catches the line that a sensor built with a list of linked objects prints, even when the
    // list is empty.
    const CoutCapture quiet;
    const Sensor sensor(&world, {-0.75f, -0.75f}, {0.5f, 0.5f}, sf::Color::Magenta, {});
    // A radius of 0.3 puts (0.98, 0.98) outside: it is 0.23 off on both axes, or 0.325 from the
    // centre. A square of the same width would have covered that point.
    DynamicPolygonDef ballShape = shapeDef({0.75f, 0.75f}, 0.3f, -1);
    ballShape.textureRect = sf::IntRect(0, 0, 4, 4);
    ballShape.pocketable = true;
    ballShape.number = 1;
    DynamicPolygon ball(&world, ballShape);
    ball.setFillColor(sf::Color::Blue);
    // The cube turned an eighth of a turn by its body is drawn as an upright square.
    DynamicPolygonDef cubeShape = shapeDef({0.0f, 0.0f}, 0.25f, 4);
    cubeShape.textureRect = sf::IntRect(0, 0, 4, 4);
    cubeShape.number = DynamicPolygon::kCubeNumber;
    DynamicPolygon cube(&world, cubeShape);
    cube.setFillColor(sf::Color::Green);
    // The corners lie 0.25 from the centre, so the turned square reaches 0.25 / sqrt(2), about
    // 0.177, along each axis. That is why (0.15, 0.15) is inside and (0, 0.22) outside, the
    // reverse of the unturned diamond checked as the textured cube.
    cube.body->SetTransform(cube.body->GetPosition(), 0.25f * b2_pi);
    cube.update();
    // The definitions are reused with a texture only after the plain ball and cube have been built
    // from them.
    ballShape.texture = &sheet;
    const DynamicPolygon texturedBall(&world, ballShape);
    cubeShape.texture = &sheet;
    const DynamicPolygon texturedCube(&world, cubeShape);

    // The mechanisms as their bodies have turned them: rectangles about their centres, and the
    // spinner's second arm a quarter turn further than its first.
    Slider slider(&world, {0.0f, 0.0f}, {1.2f, 0.2f}, sf::Color::Magenta, 30, 0.5f);
    slider.movingBody->SetTransform(b2Vec2(0.1f, -0.2f), -0.6f);
    slider.update();
    Spinner spinner(&world, {0.0f, 0.0f}, {2.0f, 0.2f}, sf::Color::Blue, 1);
    spinner.movingBody->SetTransform(b2Vec2(0.0f, 0.0f), 0.3f);
    // Both bodies get the same angle, yet the second arm is expected across the first, so the
    // quarter turn is not part of the angle set here.
    spinner.secondArmBody->SetTransform(b2Vec2(0.0f, 0.0f), 0.3f);
    spinner.update();
    Trapdoor trapdoor(&world, {0.0f, 0.0f}, {1.0f, 0.15f}, sf::Color(255, 127, 0), 45, false);
    trapdoor.movingBody->SetTransform(b2Vec2(-0.2f, 0.3f), 0.9f);
    trapdoor.update();
    // Points along a turned rectangle's axis and across it, from its centre, metres.
    auto along = [](sf::Vector2f centre, float angle, float distance)
    { return centre + distance * sf::Vector2f(std::cos(angle), std::sin(angle)); };
    // World y points down the picture, so a positive distance across an unturned rectangle lands
    // below its centre.
    auto across = [&](sf::Vector2f centre, float angle, float distance)
    { return along(centre, angle + 0.5f * b2_pi, distance); };
    const sf::Vector2f sliderCentre(0.1f, -0.2f);
    const sf::Vector2f spinnerCentre(0.0f, 0.0f);
    const sf::Vector2f trapdoorCentre(-0.2f, 0.3f);

    // `object` and `drawable` point at the same instance, to reach its drawing by two routes: a
    // direct draw() call and the render target's own draw(). The pointers own nothing.
    struct Case
    {
        const char* name;
        const PhysicalObject* object;
        const sf::Drawable* drawable;
        sf::Color colour;
        std::vector<sf::Vector2f> inside;
        std::vector<sf::Vector2f> outside;
    };
    const Case cases[] = {
        {"plain block",
         &plainBlock,
         &plainBlock,
         sf::Color::Red,
         {{0.5f, -0.5f}, {0.02f, -0.73f}, {0.98f, -0.27f}},
         {{-0.02f, -0.5f}, {1.02f, -0.5f}, {0.5f, -0.77f}, {0.5f, -0.23f}}},
        {"textured block",
         &texturedBlock,
         &texturedBlock,
         sf::Color(200, 100, 50, 255),
         {{-0.75f, 0.75f}, {-0.98f, 0.52f}, {-0.52f, 0.98f}},
         {{-1.02f, 0.75f}, {-0.48f, 0.75f}, {-0.75f, 0.48f}, {-0.75f, 1.02f}}},
        {"sensor",
         &sensor,
         &sensor,
         sf::Color::Magenta,
         {{-0.75f, -0.75f}, {-0.98f, -0.98f}, {-0.52f, -0.52f}},
         {{-1.02f, -0.75f}, {-0.48f, -0.75f}, {-0.75f, -1.02f}}},
        {"ball",
         &ball,
         &ball,
         sf::Color::Blue,
         {{0.75f, 0.75f}, {0.75f, 1.02f}, {0.48f, 0.75f}},
         {{1.07f, 0.75f}, {0.75f, 0.43f}, {0.98f, 0.98f}}},
        {"turned cube",
         &cube,
         &cube,
         sf::Color::Green,
         {{0.0f, 0.0f}, {0.15f, 0.15f}, {-0.15f, 0.15f}, {0.15f, -0.15f}},
         {{0.0f, 0.22f}, {0.22f, 0.0f}, {0.0f, -0.22f}}},
        {"textured ball",
         &texturedBall,
         &texturedBall,
         sf::Color(200, 100, 50, 255),
         {{0.75f, 0.75f}, {0.75f, 1.02f}, {0.48f, 0.75f}},
         {{1.07f, 0.75f}, {0.75f, 0.43f}}},
        {"textured cube",
         &texturedCube,
         &texturedCube,
         sf::Color(200, 100, 50, 255),
         {{0.0f, 0.0f}, {0.1f, 0.1f}, {0.0f, -0.22f}},
         {{0.2f, 0.2f}, {-0.2f, -0.2f}}},
        {"turned slider bar",
         &slider,
         &slider,
         sf::Color::Magenta,
         {sliderCentre, along(sliderCentre, -0.6f, 0.55f), along(sliderCentre, -0.6f, -0.55f)},
         {across(sliderCentre, -0.6f, 0.15f), across(sliderCentre, -0.6f, -0.15f),
          along(sliderCentre, -0.6f, 0.65f)}},
        {"turned spinner, both arms",
         &spinner,
         &spinner,
         sf::Color::Blue,
         {along(spinnerCentre, 0.3f, 0.9f), along(spinnerCentre, 0.3f, -0.9f),
          across(spinnerCentre, 0.3f, 0.9f), across(spinnerCentre, 0.3f, -0.9f)},
         {along(spinnerCentre, 0.3f + 0.25f * b2_pi, 0.6f),
          along(spinnerCentre, 0.3f - 0.25f * b2_pi, 0.6f), along(spinnerCentre, 0.3f, 1.05f),
          across(spinnerCentre, 0.3f, 1.05f)}},
        {"turned trapdoor flap",
         &trapdoor,
         &trapdoor,
         sf::Color(255, 127, 0),
         {trapdoorCentre, along(trapdoorCentre, 0.9f, 0.45f), along(trapdoorCentre, 0.9f, -0.45f)},
         {across(trapdoorCentre, 0.9f, 0.12f), across(trapdoorCentre, 0.9f, -0.12f),
          along(trapdoorCentre, 0.9f, 0.55f)}},
    };

    sf::RenderStates moved;
    // If it were applied, this would shift the drawing by 100 pixels right and 50 down, far more
    // than the objects' edges could hide.
    moved.transform.translate(1.0f, 0.5f);
    sf::RenderStates movedAndAdded = moved;
    movedAndAdded.blendMode = sf::BlendAdd;

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const sf::Image plain =
            render([&](sf::RenderTarget& t) { c.object->draw(t, sf::RenderStates::Default); });
        for (const sf::Vector2f& point : c.inside)
            EXPECT_EQ(pixelAt(plain, point), c.colour) << point.x << ", " << point.y;
        for (const sf::Vector2f& point : c.outside)
            EXPECT_EQ(pixelAt(plain, point), kBackground) << point.x << ", " << point.y;

        // Blending is varied on top of the shift, so each state set is tried through both routes
        // against the same reference picture.
        for (const sf::RenderStates& states : {moved, movedAndAdded})
        {
            const sf::Image throughObject =
                render([&](sf::RenderTarget& t) { c.object->draw(t, states); });
            const sf::Image throughTarget =
                render([&](sf::RenderTarget& t) { t.draw(*c.drawable, states); });
            EXPECT_EQ(differingPixels(plain, throughObject), 0u);
            EXPECT_EQ(differingPixels(plain, throughTarget), 0u);
        }
    }
}
