#include "game/Hud.hpp"

#include "game/TableLayout.hpp"
#include "game/TextFit.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

#include <cmath>

namespace
{
/// Glyphs are rasterised at this size in pixels and scaled down into metres.
constexpr unsigned int kCharacterSize = 25;
/// Metres per text pixel before a text's own scale factor: a 25-pixel glyph stands 0.25 m tall.
constexpr float kTextScale = 0.01f;
/// How far the score and the help stand from the view's left edge, metres.
constexpr float kTextIndent = 0.1f;
/// How far the score's and the help's tops stand above the view's bottom edge, metres.
constexpr float kScoreRise = 0.3f;
constexpr float kHelpRise = 2.25f;
/// The score's and the help's sizes against kTextScale.
constexpr float kScoreScale = 1.0f;
constexpr float kHelpScale = 0.75f;
/// The status line: in the free part of the grey band, below the help and above the score,
/// white to stand apart from the black texts.
const sf::Vector2f kStatusPosition(-4.4f, 2.3f);
constexpr float kStatusScale = 0.8f;
const sf::Color kStatusColour(255, 255, 255, 255);

const char* const kHelp = "WASD to move cube, Q/E to rotate cube \n"
                          "Left/Right Arrow Keys to aim ball \n"
                          "Hold space to charge shot, release to fire";
} // namespace

bool Hud::loadFont(const std::string& fontFile)
{
    return font.loadFromFile(fontFile);
}

void Hud::placeTexts()
{
    const float left = kTextIndent - layout::kViewWidth / 2.0f;
    setUpText(score, left, layout::kViewHeight / 2.0f - kScoreRise, kScoreScale);
    setUpText(help, left, layout::kViewHeight / 2.0f - kHelpRise, kHelpScale);
    help.setString(kHelp);
    setUpText(status, kStatusPosition.x, kStatusPosition.y, kStatusScale);
    status.setFillColor(kStatusColour);
}

void Hud::setUpText(sf::Text& text, float x, float y, float scale)
{
    text.setFont(font);
    text.setCharacterSize(kCharacterSize);
    text.setPosition(x, y);
    text.setOrigin(0.0f, 0.0f);
    text.setScale(scale * kTextScale, scale * kTextScale);
    text.setFillColor(sf::Color::Black);
}

void Hud::placeChargeBar(const sf::Texture* spriteSheet)
{
    barBackground.setSize(layout::kChargeBarSize);
    barBackground.setPosition(layout::kChargeBarPosition);
    barBackground.setTexture(spriteSheet);
    barBackground.setTextureRect(layout::kChargeBarBackgroundCell);

    bar.setSize(layout::kChargeBarSize);
    bar.setPosition(layout::kChargeBarPosition);
    bar.setTexture(spriteSheet);
    bar.setTextureRect(layout::kChargeBarCell);
}

void Hud::showCharge(float charge)
{
    // Each setter rebuilds the bar's vertices, so leave the bar alone when it already shows
    // this charge, as it does on every update at rest.
    const sf::Vector2f size(charge * layout::kChargeBarSize.x, layout::kChargeBarSize.y);
    if (bar.getSize() != size)
        bar.setSize(size);
    const sf::IntRect& cell = layout::kChargeBarCell;
    const int visibleWidth = static_cast<int>(std::ceil(charge * static_cast<float>(cell.width)));
    const sf::IntRect visible(cell.left, cell.top, visibleWidth, cell.height);
    if (bar.getTextureRect() != visible)
        bar.setTextureRect(visible);
}

void Hud::showPocketed(int pocketed, std::size_t total)
{
    // Building and converting the string costs more than the rest of the update's own work,
    // and the text would come out the same, so it is rewritten only when the count changes (the
    // number of balls is fixed once the table is built).
    if (pocketed == shownPocketedCount)
        return;
    score.setString("Balls pocketed: " + std::to_string(pocketed) + "/" + std::to_string(total));
    shownPocketedCount = pocketed;
}

void Hud::setStatusLine(const std::string& line)
{
    // Called on every frame of a match: the text is rebuilt only when the line changes.
    if (line == statusLine)
        return;
    statusLine = line;
    status.setString(statusWidth > 0.0f ? fitText(line, status, statusWidth, statusLines) : line);
}

void Hud::setHelp(const std::string& text)
{
    if (help.getString() != text)
        help.setString(text);
}

void Hud::fitStatusLine(float width, std::size_t mostLines)
{
    if (statusWidth == width && statusLines == mostLines)
        return;
    statusWidth = width;
    statusLines = mostLines;
    status.setString(fitText(statusLine, status, statusWidth, statusLines));
}

void Hud::draw(sf::RenderTarget& target, sf::RenderStates) const
{
    target.draw(barBackground, sf::RenderStates::Default);
    target.draw(bar, sf::RenderStates::Default);
    if (scoreShown)
        target.draw(score, sf::RenderStates::Default);
    target.draw(help, sf::RenderStates::Default);
    if (!statusLine.empty())
        target.draw(status, sf::RenderStates::Default);
}
