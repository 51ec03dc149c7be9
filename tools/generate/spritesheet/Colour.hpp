/*
 * Colour arithmetic for painting pixels: the helpers work on channels in float and go through one
 * shared rounding step to return to 8 bits.
 */
#pragma once

#include <SFML/Graphics/Color.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace spritesheet
{

inline float clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// v must round to 0 to 255, since the cast would wrap 256 to 0; blend weights and factors within 0
// to 1 ensure that.
inline std::uint8_t channel(float v)
{
    return static_cast<std::uint8_t>(std::lround(v));
}

/// Linear blend of every channel, alpha included: t = 0 gives a, t = 1 gives b.
inline sf::Color mix(sf::Color a, sf::Color b, float t)
{
    return sf::Color(channel(a.r + (b.r - a.r) * t), channel(a.g + (b.g - a.g) * t),
                     channel(a.b + (b.b - a.b) * t), channel(a.a + (b.a - a.a) * t));
}

inline sf::Color shaded(sf::Color c, float factor)
{
    return sf::Color(channel(c.r * factor), channel(c.g * factor), channel(c.b * factor), c.a);
}

// Replaces the old alpha instead of scaling it: 0.5 gives 128.
inline sf::Color withAlpha(sf::Color c, float alpha)
{
    c.a = channel(255.0f * alpha);
    return c;
}

inline float smoothstep(float edge0, float edge1, float v)
{
    const float t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

} // namespace spritesheet
