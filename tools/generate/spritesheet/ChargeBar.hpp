#pragma once

namespace sf
{
class Image;
}

namespace spritesheet
{

/// Draws the charge bar into the 256 x 128 cell at (left, top), empty or full. Both share one
/// frame, so any left part of the full bar lines up with the empty one drawn under it.
void drawChargeBar(sf::Image& sheet, unsigned left, unsigned top, bool full);

} // namespace spritesheet
