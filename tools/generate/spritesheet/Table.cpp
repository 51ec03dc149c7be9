#include "generate/spritesheet/Table.hpp"

#include "generate/spritesheet/Colour.hpp"

#include <SFML/Graphics/Image.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace spritesheet
{
namespace
{

// The table picture: the top-left 1024 x 528 pixels, cloth framed by 30 px rails. Distances
// across a rail are measured from its outer edge.
constexpr float kTableWidth = 1024.0f;
constexpr float kTableHeight = 528.0f;
constexpr float kRailWidth = 30.0f;
constexpr float kRailEdge = 2.5f;      // dark outer edge of the wood
constexpr float kCushionStart = 22.0f; // wood before this, green cushion after
constexpr float kSightCentre = 12.0f;  // centre line of the pearl sights on the wood
constexpr float kSightSize = 4.5f;
constexpr float kPocketRadius = 28.0f; // centred on the inner corner of the rails
constexpr float kPocketLinerWidth = 4.0f;

const sf::Color kCloth(38, 124, 66);
const sf::Color kCushion(28, 100, 52);
const sf::Color kCushionTop(50, 140, 78);
const sf::Color kWood(128, 74, 36);
const sf::Color kWoodDark(100, 55, 24);
const sf::Color kWoodLight(150, 92, 48);
const sf::Color kWoodEdge(64, 36, 16);
const sf::Color kPocketLinerColour(48, 34, 24);
const sf::Color kPocketHole(12, 12, 12);
const sf::Color kSight(236, 228, 206);

// Wood grain as three flat tones: wavy streaks running along the rail.
sf::Color woodGrain(float along, float across, float seed)
{
    const float wave = across + 2.2f * std::sin(along * 0.021f + seed) +
                       1.3f * std::sin(along * 0.057f + 2.0f * seed);
    const float streak = std::sin(wave * 0.85f + seed) * (0.6f + 0.4f * std::sin(along * 0.011f));
    if (streak > 0.72f)
        return kWoodDark;
    if (streak < -0.62f)
        return kWoodLight;
    return kWood;
}

sf::Color railPixel(float along, float across, float seed, float miterGap)
{
    if (across < kRailEdge)
        return kWoodEdge;
    if (across < kCushionStart)
    {
        // A dark seam where two rails meet at the corner mitre.
        if (miterGap < 1.0f)
            return kWoodEdge;
        return woodGrain(along, across, seed);
    }
    if (across < kCushionStart + 1.5f)
        return kWoodEdge;
    if (across < kCushionStart + 3.5f)
        return kCushionTop;
    return kCushion;
}

// Pearl sights on the wood: seven along the long rails, three along the short ones.
float sightCoverage(float along, float across, float playLength, int intervals)
{
    float coverage = 0.0f;
    for (int k = 1; k < intervals; ++k)
    {
        const float centre = kRailWidth + playLength * static_cast<float>(k) / intervals;
        const float d = std::abs(along - centre) + std::abs(across - kSightCentre);
        coverage = std::max(coverage, clamp01(kSightSize - d + 0.5f));
    }
    return coverage;
}

sf::Color tablePixel(float x, float y)
{
    const std::array<float, 4> edges = {y, kTableHeight - y, x, kTableWidth - x};
    const auto nearest = std::min_element(edges.begin(), edges.end());
    const float across = *nearest;
    sf::Color colour = kCloth;
    if (across < kRailWidth)
    {
        // The rail whose outer edge is nearest owns the pixel, which mitres the corners.
        const int rail = static_cast<int>(nearest - edges.begin());
        const bool horizontal = rail < 2;
        const float along = horizontal ? x : y;
        std::array<float, 4> others = edges;
        others[rail] = 1e9f;
        const float miterGap = *std::min_element(others.begin(), others.end()) - across;
        colour = railPixel(along, across, 1.7f * rail, miterGap);
        const float playLength =
            horizontal ? kTableWidth - 2 * kRailWidth : kTableHeight - 2 * kRailWidth;
        colour = mix(colour, kSight, sightCoverage(along, across, playLength, horizontal ? 8 : 4));
    }

    // Corner pockets cut into the rails and the cloth corner.
    for (const float cx : {kRailWidth, kTableWidth - kRailWidth})
    {
        for (const float cy : {kRailWidth, kTableHeight - kRailWidth})
        {
            const float r = std::hypot(x - cx, y - cy);
            colour = mix(colour, kPocketLinerColour, clamp01(kPocketRadius - r + 0.5f));
            colour =
                mix(colour, kPocketHole, clamp01(kPocketRadius - kPocketLinerWidth - r + 0.5f));
        }
    }
    return colour;
}

} // namespace

void drawTable(sf::Image& sheet)
{
    for (unsigned y = 0; y < static_cast<unsigned>(kTableHeight); ++y)
        for (unsigned x = 0; x < static_cast<unsigned>(kTableWidth); ++x)
            sheet.setPixel(x, y, tablePixel(x + 0.5f, y + 0.5f));
}

} // namespace spritesheet
