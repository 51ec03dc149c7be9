#pragma once

namespace sf
{
class Image;
}

namespace spritesheet
{

/// Draws the table picture, cloth framed by rails, into the top-left 1024 x 528 pixels.
void drawTable(sf::Image& sheet);

} // namespace spritesheet
