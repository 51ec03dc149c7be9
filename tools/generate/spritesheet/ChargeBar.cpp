/*
 * Paints a rounded bar pixel by pixel into an area two cells wide. The signed distance from each
 * pixel centre to the bar's edge gives both its antialiased coverage and its band: outline, frame
 * or interior. Only the interior depends on the full flag, which picks the charge gradient or a
 * flat dark colour before highlight and ticks are mixed in.
 */
#include "generate/spritesheet/ChargeBar.hpp"

#include "generate/spritesheet/Colour.hpp"
#include "generate/spritesheet/SheetLayout.hpp"

#include <SFML/Graphics/Image.hpp>

#include <algorithm>
#include <cmath>

namespace spritesheet
{
namespace
{

// Charge bar: a rounded frame; the full bar is the same frame filled green to red.
constexpr float kBarLeft = 2.0f;
constexpr float kBarTop = 10.0f;
constexpr float kBarWidth = 252.0f;
constexpr float kBarHeight = 108.0f;
constexpr float kBarCorner = 18.0f;
constexpr float kBarFrame = 9.0f;
constexpr float kBarTickWidth = 3.0f;

const sf::Color kBarOutline(18, 18, 22);
const sf::Color kBarFrameColour(70, 72, 82);
const sf::Color kBarEmpty(34, 36, 42);
const sf::Color kBarLow(46, 204, 64);
const sf::Color kBarMid(255, 212, 0);
const sf::Color kBarHigh(232, 40, 30);

/// Signed distance from (x, y) to the bar's rounded rectangle, negative inside.
float barDistance(float x, float y)
{
    // Half extents left once the corner radius is taken off: 108 and 36. Subtracting the radius at
    // the end grows the shape back with round corners, so the bar's centre gives -36 - 18 = -54.
    const float halfW = 0.5f * kBarWidth - kBarCorner;
    const float halfH = 0.5f * kBarHeight - kBarCorner;
    const float qx = std::abs(x - kBarLeft - 0.5f * kBarWidth) - halfW;
    const float qy = std::abs(y - kBarTop - 0.5f * kBarHeight) - halfH;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - kBarCorner;
}

sf::Color chargeColour(float t)
{
    return t < 0.5f ? mix(kBarLow, kBarMid, t * 2.0f) : mix(kBarMid, kBarHigh, t * 2.0f - 1.0f);
}

} // namespace

void drawChargeBar(sf::Image& sheet, unsigned left, unsigned top, bool full)
{
    const float innerLeft = kBarLeft + kBarFrame;
    const float innerTop = kBarTop + kBarFrame;
    const float innerWidth = kBarWidth - 2.0f * kBarFrame;
    const float innerHeight = kBarHeight - 2.0f * kBarFrame;
    for (unsigned y = 0; y < kCellSize; ++y)
    {
        for (unsigned x = 0; x < 2 * kCellSize; ++x)
        {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            const float d = barDistance(px, py);
            const float cover = clamp01(0.5f - d);
            if (cover <= 0.0f)
                continue;
            sf::Color c;
            // Dark lines at depths 0 to 2 and 7 to 9 enclose the frame colour; the interior starts
            // 9 px in, which keeps across within 0 to 1 for the gradient.
            if (d > -2.0f || (d < -kBarFrame + 2.0f && d > -kBarFrame))
                c = kBarOutline;
            else if (d > -kBarFrame)
                c = kBarFrameColour;
            else
            {
                const float across = (px - innerLeft) / innerWidth;
                const float down = (py - innerTop) / innerHeight;
                c = full ? chargeColour(across) : kBarEmpty;
                if (down < 0.3f)
                    c = mix(c, sf::Color::White, full ? 0.3f : 0.08f);
                // Ticks at each quarter, in the lower half.
                const float tick = std::abs(across * 4.0f - std::round(across * 4.0f));
                // tick is a fraction of a quarter, so 234 / 4 = 58.5 turns it into pixels. The
                // limits on across drop the marks that rounding would also give at both ends.
                if (down > 0.55f && tick * innerWidth / 4.0f < 0.5f * kBarTickWidth &&
                    across > 0.1f && across < 0.9f)
                    c = mix(c, sf::Color::Black, 0.4f);
            }
            sheet.setPixel(left + x, top + y, withAlpha(c, cover));
        }
    }
}

} // namespace spritesheet
