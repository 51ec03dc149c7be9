#pragma once

#include "generate/spritesheet/DigitRasteriser.hpp"

namespace sf
{
class Image;
}

namespace spritesheet
{

/// Draws a ball into the 128 px cell at (left, top). Number 0 is the plain cue ball; 9-15 are
/// the striped versions of 1-7.
void drawBall(sf::Image& sheet, unsigned left, unsigned top, int number, const DigitGlyphs& glyphs);

} // namespace spritesheet
