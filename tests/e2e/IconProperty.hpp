#pragma once

#include <SFML/Graphics/Image.hpp>

#include <string>
#include <vector>

/// The _NET_WM_ICON value a window shows for the picture in `file`: width, height, then one
/// 0xAARRGGBB value per pixel, row by row. Empty when the file cannot be read.
inline std::vector<unsigned long> iconPropertyOf(const std::string& file)
{
    sf::Image picture;
    if (!picture.loadFromFile(file))
        return {};
    const unsigned width = picture.getSize().x;
    const unsigned height = picture.getSize().y;
    std::vector<unsigned long> values = {width, height};
    for (unsigned y = 0; y < height; ++y)
    {
        for (unsigned x = 0; x < width; ++x)
        {
            const sf::Color c = picture.getPixel(x, y);
            values.push_back(static_cast<unsigned long>(c.a) << 24 |
                             static_cast<unsigned long>(c.r) << 16 |
                             static_cast<unsigned long>(c.g) << 8 | c.b);
        }
    }
    return values;
}
