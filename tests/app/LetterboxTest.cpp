#include "app/Letterbox.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const sf::Vector2f kArea(9.0f, 6.75f);

/// The viewport in whole pixels, rounded as SFML rounds it for OpenGL.
sf::IntRect inPixels(const sf::FloatRect& viewport, sf::Vector2u window)
{
    const float width = static_cast<float>(window.x);
    const float height = static_cast<float>(window.y);
    return sf::IntRect(static_cast<int>(0.5f + width * viewport.left),
                       static_cast<int>(0.5f + height * viewport.top),
                       static_cast<int>(0.5f + width * viewport.width),
                       static_cast<int>(0.5f + height * viewport.height));
}
} // namespace

TEST(Letterbox, LeavesAWindowOfTheAreasProportionsWhole)
{
    for (const sf::Vector2u window : {sf::Vector2u(1200, 900), sf::Vector2u(2400, 1800),
                                      sf::Vector2u(400, 300), sf::Vector2u(4, 3)})
    {
        SCOPED_TRACE(std::to_string(window.x) + " x " + std::to_string(window.y));
        EXPECT_EQ(letterboxViewport(window, kArea), sf::FloatRect(0.0f, 0.0f, 1.0f, 1.0f));
    }
}

TEST(Letterbox, ShowsTheAreaAsLargeAsItFitsCentredBetweenBars)
{
    struct Case
    {
        sf::Vector2u window;
        sf::IntRect shown;
    };
    const Case cases[] = {
        // Wider: 600 pixels tall at 4:3 is 800 wide, 240 to spare either side.
        {{1280, 600}, {240, 0, 800, 600}},
        {{1920, 1080}, {240, 0, 1440, 1080}},
        // Taller: 800 wide is 600 tall, 200 to spare above and below.
        {{800, 1000}, {0, 200, 800, 600}},
        {{1200, 902}, {0, 1, 1200, 900}},
        {{1202, 900}, {1, 0, 1200, 900}},
        // A sliver of a window still gets the area in proportion.
        {{1200, 3}, {598, 0, 4, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.window.x) + " x " + std::to_string(c.window.y));
        const sf::FloatRect viewport = letterboxViewport(c.window, kArea);
        EXPECT_EQ(inPixels(viewport, c.window), c.shown);
        // Centred: the bars on either side are as wide as each other.
        EXPECT_FLOAT_EQ(viewport.left * 2.0f + viewport.width, 1.0f);
        EXPECT_FLOAT_EQ(viewport.top * 2.0f + viewport.height, 1.0f);
    }
}

TEST(Letterbox, GivesTheWholeWindowWhenItHasNoPixels)
{
    EXPECT_EQ(letterboxViewport(sf::Vector2u(0, 900), kArea),
              sf::FloatRect(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(letterboxViewport(sf::Vector2u(1200, 0), kArea),
              sf::FloatRect(0.0f, 0.0f, 1.0f, 1.0f));
}
