/*
 * Draws a real table and the story panel into an off-screen texture of the window's size and reads
 * the pixels that come out. The fixture keeps the table, the panel and the target; draw() puts the
 * panel over the table and returns a copy of the frame, in which pixelAt() and holds() look up
 * places given in world units. The last test draws nothing: it measures text in the game's font to
 * check how fitText() wraps and shortens it.
 */
#include "app/StoryPanel.hpp"

#include "game/GameManager.hpp"
#include "game/TableLayout.hpp"
#include "game/TextFit.hpp"
#include "match/EightBallRules.hpp"
#include "match/Match.hpp"
#include "support/CoutCapture.hpp"
#include "support/MatchTable.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr unsigned int kWidth = GameManager::kWindowWidth;
constexpr unsigned int kHeight = GameManager::kWindowHeight;
// The window shows 9 units of the world across its width, and the same scale serves for the
// height.
constexpr float kPixelsPerMetre = static_cast<float>(kWidth) / 9.0f;

// The world's origin is the middle of the window, so x = -4.5 gives column 0 and x = 0 gives
// kWidth / 2. Points left of -4.5 or above -3.375 must not be passed, as a negative value does not
// fit the unsigned result.
sf::Vector2u pixelAt(float x, float y)
{
    return sf::Vector2u(static_cast<unsigned int>((x + 4.5f) * kPixelsPerMetre),
                        static_cast<unsigned int>((y + 3.375f) * kPixelsPerMetre));
}

/// A real table with a match on it, and the panel telling it.
class StoryPanelDrawing : public ::testing::Test
{
protected:
    // EXPECT and not ASSERT, because a constructor cannot use GoogleTest's fatal assertions.
    StoryPanelDrawing() { EXPECT_TRUE(target.create(kWidth, kHeight)); }

    sf::Image draw()
    {
        target.clear(sf::Color::White);
        target.draw(*table.game, sf::RenderStates::Default);
        target.draw(panel, sf::RenderStates::Default);
        // SFML requires display() before the texture is read, or it may not hold the finished
        // frame.
        target.display();
        const sf::Image image = target.getTexture().copyToImage();
        // Set to a file path, this variable keeps the frame for looking at. Each draw writes the
        // same file, so the last one remains.
        if (const char* keep = std::getenv("VELMORA_KEEP_FRAME"))
            image.saveToFile(keep);
        return image;
    }

    // Declared ahead of the table, so it exists while the table is built and is destroyed after
    // it.
    CoutCapture console;
    sf::RenderTexture target;
    MatchTable table;
    StoryPanel panel;
    SeriesScore series;
};

/// Whether `image` holds a pixel of `colour` (within a few steps) in the world rectangle.
bool holds(const sf::Image& image, sf::Color colour, float left, float top, float right,
           float bottom)
{
    const sf::Vector2u from = pixelAt(left, top);
    const sf::Vector2u to = pixelAt(right, bottom);
    // The right and bottom edges are left out, so a rectangle less than a pixel wide or high may
    // hold nothing and give false.
    for (unsigned int y = from.y; y < to.y; ++y)
    {
        for (unsigned int x = from.x; x < to.x; ++x)
        {
            const sf::Color pixel = image.getPixel(x, y);
            // The channels are promoted to int before subtracting, so a difference can be negative
            // and abs() is right. Alpha is not compared.
            if (std::abs(pixel.r - colour.r) < 8 && std::abs(pixel.g - colour.g) < 8 &&
                std::abs(pixel.b - colour.b) < 8)
                return true;
        }
    }
    return false;
}
} // namespace

TEST_F(StoryPanelDrawing, TraysShowTheGroupTakenWithTheGamesBallSpritesAndTheBlackOnlyWhenLast)
{
    table.pocketBeforeTheMatch({1, 2, 3, 4, 5, 6, 7});
    table.start(MatchMode::VersusBot, Side::First, std::make_unique<EightBallRules>());
    // The first shot only touches the 9 and leaves the table to the other side, which then pots
    // the 10. That gives Side::Second the stripes, and the first side the solids that are already
    // down.
    table.lineUpTouch(9);
    table.shoot(MatchTable::kTouchCharge);
    table.lineUpPot(10, MatchTable::kCleanCut);
    table.shoot(MatchTable::kCleanCharge);
    const Match& match = *table.match;
    ASSERT_TRUE(match.rules().groupBallsOf(Side::Second));

    const std::vector<StoryPanel::TrayBall> yours =
        StoryPanel::trayOf(match, 0, table.game->pocketedBalls());
    ASSERT_EQ(yours.size(), 8u) << "seven solids down, and the black, still up, comes last";
    EXPECT_EQ(yours.back().number, EightBallRules::kBlack);
    EXPECT_FALSE(yours.back().potted);
    // The tray runs in order of number from 9 to 15, so index 1 is the 10.
    const std::vector<StoryPanel::TrayBall> bots =
        StoryPanel::trayOf(match, 1, table.game->pocketedBalls());
    ASSERT_EQ(bots.size(), 7u) << "the stripes, no black while others are up";
    EXPECT_EQ(bots.front().number, 9);
    EXPECT_FALSE(bots.front().potted);
    EXPECT_TRUE(bots[1].potted) << "the 10 is down";

    // The side without a bot level is the person at the keyboard, shown as "You". The names must
    // be set here before their bounds are used below.
    panel.show(*table.game, &match, {std::nullopt, BotLevel::Hard}, series, 0.0f);
    EXPECT_EQ(panel.nameText(0).getString().toAnsiString(), "You");
    EXPECT_EQ(panel.nameText(1).getString().toAnsiString(), "Bot (hard)");
    // The tray's balls are the sheet's own pictures: the middle of each shows its colour.
    const sf::Image frame = draw();
    const sf::Image sheet = table.game->spriteSheet().copyToImage();
    ASSERT_GT(sheet.getSize().x, 0u) << "the sprite sheet is read from the working directory";
    const sf::IntRect one = layout::ballCell(1);
    // The expected colour is read from the sheet itself, a quarter of the way into the ball's cell
    // at half its height.
    const sf::Color solidOne = sheet.getPixel(static_cast<unsigned int>(one.left + one.width / 4),
                                              static_cast<unsigned int>(one.top + one.height / 2));
    const sf::FloatRect yourName = panel.nameText(0).getGlobalBounds();
    const float trayTop = StoryPanel::kNamesTop;
    // The tray is looked for just right of the name, in a strip 0.5 wide and 0.2 high.
    EXPECT_TRUE(holds(frame, solidOne, yourName.left + yourName.width, trayTop,
                      yourName.left + yourName.width + 0.5f, trayTop + 0.2f));
}

TEST_F(StoryPanelDrawing, TouchedShapesKeepTheirColoursOnlyWhenTheModeSaysSo)
{
    DynamicPolygon& three = table.ball(3);
    const sf::Vector2f centre = three.getPosition();
    const sf::Vector2u pixel = pixelAt(centre.x + 0.03f, centre.y);
    // Read before anything is tinted, as the colour the ball has to show again later.
    const sf::Color own = draw().getPixel(pixel.x, pixel.y);
    // A contact tints the ball and the cue ball, as the contact listener does.
    three.setFillColor(sf::Color::Green);
    // A fill colour multiplies the texture, so pure green takes the red and blue out of the white
    // ball.
    table.game->whiteBall().setFillColor(sf::Color::Green);
    const sf::Vector2f cue = table.game->whiteBall().getPosition();
    const sf::Vector2u cuePixel = pixelAt(cue.x, cue.y);
    const sf::Image tinted = draw();
    EXPECT_NE(tinted.getPixel(pixel.x, pixel.y), own) << "the free table's tint";
    EXPECT_EQ(tinted.getPixel(cuePixel.x, cuePixel.y).r, 0);

    table.game->keepsColours = true;
    const sf::Image kept = draw();
    EXPECT_EQ(kept.getPixel(pixel.x, pixel.y), own);
    const sf::Color white = kept.getPixel(cuePixel.x, cuePixel.y);
    // Red and blue are checked because the tint would bring both to 0; green would be high either
    // way.
    EXPECT_GT(white.r, 200);
    EXPECT_GT(white.b, 200);
    EXPECT_EQ(three.getFillColor(), sf::Color::Green) << "the tint itself is kept in the state";
}

TEST_F(StoryPanelDrawing, LongTextsAreWrappedOrShortenedInsideTheWindow)
{
    sf::Text text;
    text.setFont(table.game->hud().textFont());
    text.setCharacterSize(25);
    // Size 25 at a scale of 0.008 makes letters of nominally 0.2 world units, measured against a
    // width of 4.
    text.setScale(0.008f, 0.008f);
    const float width = 4.0f;
    struct Case
    {
        std::string line;
        std::size_t mostLines;
        std::vector<std::string> expected;
    };
    // In turn: a line that fits, one broken at a space, one whose own line break uses up a line so
    // that the rest ends in "...", one shortened at once, and a word too long for the width, which
    // is split after 33 letters.
    const Case cases[] = {
        {"You 3   Bot 2   - your turn", 2, {"You 3   Bot 2   - your turn"}},
        {"You: solids, 5 left   Bot: stripes, 7 left - Bot to play",
         2,
         {"You: solids, 5 left   Bot:", "stripes, 7 left - Bot to play"}},
        {"Table open\nFoul by Bot: cue ball pocketed - two visits for You",
         2,
         {"Table open", "Foul by Bot: cue ball pocketed..."}},
        {"[over: the other side did not come back within 60 s of the connection's loss]",
         1,
         {"[over: the other side did not..."}},
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",
         3,
         {"abcdefghijklmnopqrstuvwxyzabcdefg", "hijklmnopqrstuvwxyz"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        const std::string fitted = fitText(c.line, text, width, c.mostLines);
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Collects the pieces that end in a newline; the push after the loop adds the last piece,
        // or the whole text if it has no newline.
        for (std::size_t end = fitted.find('\n'); end != std::string::npos;
             start = end + 1, end = fitted.find('\n', start))
            lines.push_back(fitted.substr(start, end - start));
        lines.push_back(fitted.substr(start));
        EXPECT_EQ(lines, c.expected);
        text.setString(fitted);
        // The global bounds include the scale, so they can be compared with the width in world
        // units.
        EXPECT_LE(text.getGlobalBounds().width, width);
    }
}
