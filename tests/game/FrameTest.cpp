#include "game/GameManager.hpp"
#include "support/CoutCapture.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr unsigned int kWidth = GameManager::kWindowWidth;
constexpr unsigned int kHeight = GameManager::kWindowHeight;
/// Pixels per metre of the game's view in a target of the window's size.
constexpr float kPixelsPerMetre = static_cast<float>(kWidth) / 9.0f;

/// The pixel that shows world point (x, y).
sf::Vector2u pixelAt(float x, float y)
{
    return sf::Vector2u(static_cast<unsigned int>((x + 4.5f) * kPixelsPerMetre),
                        static_cast<unsigned int>((y + 3.375f) * kPixelsPerMetre));
}

/// One frame of a freshly built table after its first update, as main draws it.
class FrameTest : public ::testing::Test
{
protected:
    FrameTest()
    {
        CoutCapture quiet;
        game = std::make_unique<GameManager>();
        game->update(kUpdateInterval);
    }

    sf::Image drawFrame()
    {
        sf::RenderTexture target;
        EXPECT_TRUE(target.create(kWidth, kHeight));
        target.clear(sf::Color::White);
        target.draw(*game, sf::RenderStates::Default);
        target.display();
        return target.getTexture().copyToImage();
    }

    /// The table picture alone, as the game's view shows it.
    sf::Image drawTableOnly()
    {
        sf::RenderTexture target;
        EXPECT_TRUE(target.create(kWidth, kHeight));
        target.clear(sf::Color::White);
        target.setView(game->view());
        target.draw(game->table(), sf::RenderStates::Default);
        target.display();
        return target.getTexture().copyToImage();
    }

    std::unique_ptr<GameManager> game;
};

/// The pixels showing the world rectangle from (left, top) to (right, bottom) metres.
struct PixelArea
{
    sf::Vector2u from;
    sf::Vector2u to;
};

PixelArea areaOf(float left, float top, float right, float bottom)
{
    return {pixelAt(left, top), pixelAt(right, bottom)};
}

PixelArea areaOf(const sf::FloatRect& bounds)
{
    return areaOf(bounds.left, bounds.top, bounds.left + bounds.width, bounds.top + bounds.height);
}

template <class Condition>
unsigned int countPixels(const sf::Image& frame, const PixelArea& area, Condition condition)
{
    unsigned int count = 0;
    for (unsigned int y = area.from.y; y < area.to.y; ++y)
    {
        for (unsigned int x = area.from.x; x < area.to.x; ++x)
            count += condition(frame.getPixel(x, y), x, y) ? 1 : 0;
    }
    return count;
}

unsigned int differingPixels(const sf::Image& a, const sf::Image& b, const PixelArea& area)
{
    return countPixels(a, area,
                       [&](sf::Color colour, unsigned int x, unsigned int y)
                       { return colour != b.getPixel(x, y); });
}

bool isRed(sf::Color colour)
{
    return colour.r > 200 && colour.g < 60 && colour.b < 60;
}

/// Whether any pixel of the column x between rows y0 and y1 is red.
bool redInColumn(const sf::Image& frame, unsigned int x, unsigned int y0, unsigned int y1)
{
    for (unsigned int y = y0; y <= y1; ++y)
    {
        if (isRed(frame.getPixel(x, y)))
            return true;
    }
    return false;
}
} // namespace

TEST_F(FrameTest, MasksFrameTheTableInGrey)
{
    const sf::Image frame = drawFrame();
    const sf::Color grey(127, 127, 127);
    EXPECT_EQ(frame.getPixel(5, 5), grey);      // above the table
    EXPECT_EQ(frame.getPixel(20, 450), grey);   // left of it
    EXPECT_EQ(frame.getPixel(1190, 300), grey); // right of it
    EXPECT_EQ(frame.getPixel(600, 600), grey);  // below, between the texts
    const sf::Vector2u onCloth = pixelAt(-1.0f, -2.0f);
    EXPECT_NE(frame.getPixel(onCloth.x, onCloth.y), grey);
}

TEST_F(FrameTest, PocketsAreYellowSquaresInTheCorners)
{
    const sf::Image frame = drawFrame();
    const float corners[][2] = {{-3.75f, -2.75f}, {3.75f, -2.75f}, {-3.75f, 0.75f}, {3.75f, 0.75f}};
    for (const auto& corner : corners)
    {
        // Slightly off centre, away from the slider and the spinner arms sweeping near two.
        const sf::Vector2u pixel = pixelAt(corner[0], corner[1]);
        EXPECT_EQ(frame.getPixel(pixel.x, pixel.y), sf::Color(255, 255, 0))
            << corner[0] << ", " << corner[1];
    }
}

TEST_F(FrameTest, RedAimLineRunsFromTheCueBallToTheApexBall)
{
    const sf::Image frame = drawFrame();
    const unsigned int row = pixelAt(0.0f, -1.0f).y;
    const unsigned int top = row - 2;
    const unsigned int bottom = row + 2;

    // Along the cue ball's aim, over the cloth and over the blue spinner trigger.
    for (float x : {-2.5f, -1.0f, 0.0f, 0.2f, 1.0f, 1.3f})
        EXPECT_TRUE(redInColumn(frame, pixelAt(x, -1.0f).x, top, bottom)) << "x = " << x;
    // Stopped by ball 9, the apex of the rack: nothing red inside or beyond it.
    for (float x : {1.45f, 1.6f, 3.0f})
        EXPECT_FALSE(redInColumn(frame, pixelAt(x, -1.0f).x, top, bottom)) << "x = " << x;
}

TEST_F(FrameTest, AimLineIsHiddenWhileTheCueBallMoves)
{
    game->whiteBall().body->SetLinearVelocity(b2Vec2(0.0f, 0.5f));
    const sf::Image frame = drawFrame();
    const unsigned int row = pixelAt(0.0f, -1.0f).y;
    EXPECT_FALSE(redInColumn(frame, pixelAt(-1.0f, -1.0f).x, row - 2, row + 2));
}

TEST_F(FrameTest, OverlayIsDrawnOverEverythingWhenSwitchedOn)
{
    const sf::Image plain = drawFrame();
    game->debugDrawEnabled = true;
    const sf::Image withOverlay = drawFrame();

    // The cue ball's fixture is filled in the engine's colour for an awake body, with a red
    // radius line along the body's x axis.
    const sf::Vector2u ball = pixelAt(-2.75f, -0.95f);
    EXPECT_NE(plain.getPixel(ball.x, ball.y), withOverlay.getPixel(ball.x, ball.y));
    const sf::Vector2u radius = pixelAt(-2.65f, -1.0f);
    EXPECT_TRUE(redInColumn(withOverlay, radius.x, radius.y - 1, radius.y + 1));
}

TEST_F(FrameTest, APocketedBallIsNoLongerDrawn)
{
    // Ball 5, at the back corner of the rack. Pocketed, it is no longer brought up to date, so
    // its shape stays where it was drawn.
    DynamicPolygon& ball = game->balls()[14];
    ASSERT_EQ(ball.number, 5);
    const sf::Vector2f drawnAt = ball.getPosition();
    const PixelArea insideTheBall =
        areaOf(drawnAt.x - 0.08f, drawnAt.y - 0.08f, drawnAt.x + 0.08f, drawnAt.y + 0.08f);
    const sf::Image cloth = drawTableOnly();
    const sf::Image inPlay = drawFrame();

    ball.body->SetTransform(b2Vec2(-3.75f, -2.75f), 0.0f);
    {
        CoutCapture quiet;
        game->update(kUpdateInterval);
    }
    ASSERT_TRUE(ball.pocketed);
    ASSERT_EQ(ball.getPosition(), drawnAt);
    const sf::Image pocketed = drawFrame();

    const unsigned int pixels =
        (insideTheBall.to.x - insideTheBall.from.x) * (insideTheBall.to.y - insideTheBall.from.y);
    EXPECT_GT(differingPixels(inPlay, cloth, insideTheBall), pixels / 2);
    EXPECT_EQ(differingPixels(pocketed, cloth, insideTheBall), 0u);
}

TEST_F(FrameTest, MasksCoverTheSpinnerArmsReachingOverTheWalls)
{
    const sf::Image frame = drawFrame();
    const sf::Color blue(0, 0, 255);
    const sf::Color grey(127, 127, 127);
    // Spinner 1 at (2.85, -2.85) stands its second arm upright over the top wall; spinner 2 at
    // (3.85, -1.85) lays its first arm across the right wall.
    const struct
    {
        const char* name;
        float x;
        float y;
        sf::Color colour;
    } points[] = {
        {"spinner 1 on the table", 2.85f, -2.5f, blue},
        {"spinner 1 above the top wall", 2.85f, -3.3f, grey},
        {"spinner 2 on the table", 3.5f, -1.85f, blue},
        {"spinner 2 right of the right wall", 4.3f, -1.85f, grey},
    };
    for (const auto& point : points)
    {
        const sf::Vector2u pixel = pixelAt(point.x, point.y);
        EXPECT_EQ(frame.getPixel(pixel.x, pixel.y), point.colour) << point.name;
    }
}

TEST_F(FrameTest, TextsAndTheChargeBarLieOverTheMasks)
{
    // As on every update main makes: the bar shows no charge.
    game->chargeShot(false);
    const sf::Image empty = drawFrame();
    const sf::Color grey(127, 127, 127);
    const auto dark = [](sf::Color colour, unsigned int, unsigned int)
    { return colour.r < 64 && colour.g < 64 && colour.b < 64; };
    const auto notGrey = [&](sf::Color colour, unsigned int, unsigned int)
    { return colour != grey; };

    // Black glyphs on the grey below the table.
    EXPECT_GT(countPixels(empty, areaOf(game->hud().scoreText().getGlobalBounds()), dark), 100u);
    EXPECT_GT(countPixels(empty, areaOf(game->hud().helpText().getGlobalBounds()), dark), 300u);

    // The empty bar shows its picture, and a charge fills it from the left.
    const PixelArea bar = areaOf(game->hud().chargeBarBackground().getGlobalBounds());
    const unsigned int barPixels = (bar.to.x - bar.from.x) * (bar.to.y - bar.from.y);
    EXPECT_GT(countPixels(empty, bar, notGrey), barPixels / 2);
    {
        CoutCapture quiet;
        for (int i = 0; i < 50; ++i)
            game->chargeShot(true);
    }
    const sf::Image charged = drawFrame();
    const PixelArea filled = areaOf(game->hud().chargeBar().getGlobalBounds());
    const unsigned int filledPixels = (filled.to.x - filled.from.x) * (filled.to.y - filled.from.y);
    EXPECT_GT(differingPixels(charged, empty, filled), filledPixels / 4);
}

TEST_F(FrameTest, TheStatusLineIsWhiteInTheBandUnderTheTableClearOfTheOtherTexts)
{
    const sf::Image plain = drawFrame();
    // The longest line a match shows.
    game->setStatusLine("Player 1 12   Player 2 3   - Player 1 wins 12-3, Enter for a new match");
    const sf::Image withLine = drawFrame();

    // It stays in the view, below the table's walls, and overlaps none of the other texts or
    // the charge bar.
    const sf::FloatRect line = game->hud().statusText().getGlobalBounds();
    const sf::FloatRect view(-4.5f, -3.375f, 9.0f, 6.75f);
    EXPECT_TRUE(view.contains(line.left, line.top));
    EXPECT_TRUE(view.contains(line.left + line.width, line.top + line.height));
    for (const Block& wall : game->blocks())
        EXPECT_GT(line.top, wall.getGlobalBounds().top + wall.getGlobalBounds().height);
    EXPECT_FALSE(line.intersects(game->hud().helpText().getGlobalBounds()));
    EXPECT_FALSE(line.intersects(game->hud().scoreText().getGlobalBounds()));
    EXPECT_FALSE(line.intersects(game->hud().chargeBarBackground().getGlobalBounds()));

    // White glyphs on the grey, and not a pixel changed anywhere else.
    const auto white = [](sf::Color colour, unsigned int, unsigned int)
    { return colour.r > 200 && colour.g > 200 && colour.b > 200; };
    // The glyphs' smoothed edges reach a pixel or two past the text's bounds.
    const PixelArea band = areaOf(line.left - 0.02f, line.top - 0.02f,
                                  line.left + line.width + 0.02f, line.top + line.height + 0.02f);
    EXPECT_GT(countPixels(withLine, band, white), 500u);
    const PixelArea whole{{0, 0}, {kWidth, kHeight}};
    EXPECT_EQ(differingPixels(withLine, plain, whole), differingPixels(withLine, plain, band));

    // An empty line shows nothing at all, as in the game without a match.
    game->setStatusLine("");
    EXPECT_EQ(differingPixels(drawFrame(), plain, whole), 0u);
}
