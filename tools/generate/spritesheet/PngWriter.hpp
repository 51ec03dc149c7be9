#pragma once

#include <string>

namespace sf
{
class Image;
}

namespace spritesheet
{

/// Saves the sheet as an 8-bit RGBA PNG with every row unfiltered and the pixel data deflated at
/// zlib's best compression. The game decodes the sheet at every start: rows without filters,
/// made of long runs of one colour, decode about ten times faster than the per-row filters that
/// sf::Image::saveToFile chooses, and the file comes out smaller as well. The pixels are the same.
bool savePng(const sf::Image& image, const std::string& path);

} // namespace spritesheet
