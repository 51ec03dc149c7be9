#pragma once

namespace sf
{
class Image;
}

namespace spritesheet
{

/// Draws the crate into the 128 px cell at (left, top), turned to fill the diamond inscribed in
/// the cell; the corners outside the diamond stay transparent.
void drawCrate(sf::Image& sheet, unsigned left, unsigned top);

} // namespace spritesheet
