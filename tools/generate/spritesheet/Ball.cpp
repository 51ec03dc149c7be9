#include "generate/spritesheet/Ball.hpp"

#include "generate/spritesheet/Colour.hpp"
#include "generate/spritesheet/SheetLayout.hpp"

#include <SFML/Graphics/Image.hpp>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>

namespace spritesheet
{
namespace
{

// Balls: a disc inscribed in a 128 px cell. The game shrinks a cell to about 33 px and samples
// it without smoothing, so the number disc is large and the digits are heavy.
constexpr float kBallRadius = 64.0f;
constexpr float kNumberDiscRadius = 37.0f;
constexpr float kStripeHalfHeight = 48.0f;
constexpr int kDigitGap = 2;

const std::array<sf::Color, 8> kBallColours = {
    sf::Color(250, 196, 18), // 1 yellow
    sf::Color(28, 62, 196),  // 2 blue
    sf::Color(222, 32, 32),  // 3 red
    sf::Color(108, 40, 150), // 4 purple
    sf::Color(252, 118, 20), // 5 orange
    sf::Color(0, 104, 64),   // 6 green
    sf::Color(128, 26, 32),  // 7 maroon
    sf::Color(24, 24, 24),   // 8 black
};

/// Blends the number in black onto the sheet, its ink centred on (centreX, centreY).
void drawNumber(sf::Image& sheet, float centreX, float centreY, int number,
                const DigitGlyphs& glyphs)
{
    const std::string text = std::to_string(number);
    int width = kDigitGap * static_cast<int>(text.size() - 1);
    int top = INT_MIN;
    int bottom = INT_MAX;
    for (const char c : text)
    {
        const Glyph& glyph = glyphs[c - '0'];
        width += glyph.width;
        top = std::max(top, glyph.top);
        bottom = std::min(bottom, glyph.top - glyph.rows);
    }
    const float baseline = centreY + 0.5f * static_cast<float>(top + bottom);
    float penX = centreX - 0.5f * static_cast<float>(width);
    for (const char c : text)
    {
        const Glyph& glyph = glyphs[c - '0'];
        const int originX = static_cast<int>(std::lround(penX));
        const int originY = static_cast<int>(std::lround(baseline)) - glyph.top;
        for (int row = 0; row < glyph.rows; ++row)
        {
            for (int col = 0; col < glyph.width; ++col)
            {
                const auto x = static_cast<unsigned>(originX + col);
                const auto y = static_cast<unsigned>(originY + row);
                const float ink = glyph.coverage[row * glyph.width + col] / 255.0f;
                sheet.setPixel(x, y, mix(sheet.getPixel(x, y), sf::Color::Black, ink));
            }
        }
        penX += static_cast<float>(glyph.width + kDigitGap);
    }
}

} // namespace

void drawBall(sf::Image& sheet, unsigned left, unsigned top, int number, const DigitGlyphs& glyphs)
{
    const bool cueBall = number == 0;
    const bool striped = number > 8;
    const sf::Color colour = cueBall ? sf::Color::White : kBallColours[(number - 1) % 8];
    for (unsigned y = 0; y < kCellSize; ++y)
    {
        for (unsigned x = 0; x < kCellSize; ++x)
        {
            const float dx = x + 0.5f - kBallRadius;
            const float dy = y + 0.5f - kBallRadius;
            const float r = std::hypot(dx, dy);
            const float edge = clamp01(kBallRadius - r + 0.5f);
            if (edge <= 0.0f)
                continue;
            sf::Color c = colour;
            if (striped)
                c = mix(sf::Color::White, colour, clamp01(kStripeHalfHeight - std::abs(dy) + 0.5f));
            if (!cueBall)
                c = mix(c, sf::Color::White, clamp01(kNumberDiscRadius - r + 0.5f));
            // Darken towards the rim so the ball reads as round and stands out on the cloth;
            // it is symmetric, so it stays right however the ball turns.
            c = shaded(c, 1.0f - 0.3f * smoothstep(0.72f, 1.0f, r / kBallRadius));
            sheet.setPixel(left + x, top + y, withAlpha(c, edge));
        }
    }
    if (!cueBall)
        drawNumber(sheet, left + kBallRadius, top + kBallRadius, number, glyphs);
}

} // namespace spritesheet
