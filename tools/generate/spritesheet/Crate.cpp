#include "generate/spritesheet/Crate.hpp"

#include "generate/spritesheet/Colour.hpp"
#include "generate/spritesheet/SheetLayout.hpp"

#include <SFML/Graphics/Image.hpp>

#include <algorithm>
#include <cmath>

namespace spritesheet
{
namespace
{

constexpr float kSqrtHalf = 0.70710678f;

// The crate: only the diamond inscribed in its cell is shown, so it is drawn turned by 45
// degrees, with its frame along the diamond's edges.
constexpr float kCrateHalfSide = 64.0f * kSqrtHalf;
constexpr float kCrateBleed = 2.0f; // drawn past the diamond so edge samples never miss it
constexpr float kCrateFrame = 12.0f;
constexpr float kCrateOutline = 2.5f;
constexpr float kCrateBraceHalfWidth = 6.0f;
constexpr int kCratePlanks = 4;
constexpr float kCrateNailRadius = 2.5f;

const sf::Color kCrateFrameWood(152, 100, 50);
const sf::Color kCratePlank(198, 148, 86);
const sf::Color kCratePlankAlt(178, 126, 66);
const sf::Color kCrateBrace(166, 112, 58);
const sf::Color kCrateLine(76, 46, 20);

sf::Color cratePixel(float s, float t)
{
    const float inset = kCrateHalfSide - std::max(std::abs(s), std::abs(t));
    if (inset < kCrateOutline || std::abs(inset - kCrateFrame) < kCrateOutline * 0.5f)
        return kCrateLine;
    if (inset < kCrateFrame)
    {
        // A nail near each corner of the frame.
        const float nail = std::hypot(std::abs(s) - kCrateHalfSide + 0.5f * kCrateFrame,
                                      std::abs(t) - kCrateHalfSide + 0.5f * kCrateFrame);
        return nail < kCrateNailRadius ? kCrateLine : kCrateFrameWood;
    }

    // Planks run along s; two crossed braces lie on top of them, one over the other.
    const float innerSide = 2.0f * (kCrateHalfSide - kCrateFrame);
    const float plankPos = (t + kCrateHalfSide - kCrateFrame) / innerSide * kCratePlanks;
    const int plank = std::min(kCratePlanks - 1, static_cast<int>(plankPos));
    const float plankEdge = std::abs(plankPos - std::round(plankPos)) * innerSide / kCratePlanks;
    sf::Color c = plankEdge < 1.5f ? kCrateLine : (plank % 2 == 0 ? kCratePlank : kCratePlankAlt);
    const float grain = std::sin(t * 1.1f + 3.0f * std::sin(s * 0.06f + plank * 1.9f));
    if (c != kCrateLine && grain > 0.93f)
        c = shaded(c, 0.9f);

    for (const float braceDistance : {std::abs(s + t) * kSqrtHalf, std::abs(s - t) * kSqrtHalf})
    {
        if (braceDistance < kCrateBraceHalfWidth)
            c = kCrateBrace;
        else if (braceDistance < kCrateBraceHalfWidth + kCrateOutline)
            c = kCrateLine;
    }
    return c;
}

} // namespace

void drawCrate(sf::Image& sheet, unsigned left, unsigned top)
{
    for (unsigned y = 0; y < kCellSize; ++y)
    {
        for (unsigned x = 0; x < kCellSize; ++x)
        {
            const float dx = x + 0.5f - 64.0f;
            const float dy = y + 0.5f - 64.0f;
            // Coordinates along the diamond's edges: the crate square is |s|, |t| <= half side.
            const float s = (dx + dy) * kSqrtHalf;
            const float t = (dx - dy) * kSqrtHalf;
            const float outside = std::max(std::abs(s), std::abs(t)) - kCrateHalfSide;
            const float cover = clamp01(kCrateBleed - outside + 0.5f);
            if (cover > 0.0f)
                sheet.setPixel(left + x, top + y, withAlpha(cratePixel(s, t), cover));
        }
    }
}

} // namespace spritesheet
