/*
 * Counts pixels in a rectangle, either matching a colour or differing between two frames, after
 * clipping it because at() checks no bounds.
 */
#include "e2e/Frame.hpp"

#include <algorithm>
#include <utility>

Frame::Frame(int width, int height, std::vector<Rgb> pixels)
    : frameWidth(width), frameHeight(height), pixels(std::move(pixels))
{
}

int Frame::count(const PixelRect& area, Rgb colour) const
{
    int result = 0;
    // Exclusive edge: left -5 and width 20 in a frame 100 wide scan x from 0 to 14.
    const int right = std::min(area.left + area.width, frameWidth);
    const int bottom = std::min(area.top + area.height, frameHeight);
    for (int y = std::max(area.top, 0); y < bottom; ++y)
        for (int x = std::max(area.left, 0); x < right; ++x)
            result += at(x, y) == colour ? 1 : 0;
    return result;
}

int Frame::countDifferences(const Frame& other, const PixelRect& area) const
{
    int result = 0;
    // Pixels outside either frame are not counted, so a size difference alone adds nothing.
    const int right = std::min({area.left + area.width, frameWidth, other.frameWidth});
    const int bottom = std::min({area.top + area.height, frameHeight, other.frameHeight});
    for (int y = std::max(area.top, 0); y < bottom; ++y)
        for (int x = std::max(area.left, 0); x < right; ++x)
            result += at(x, y) != other.at(x, y) ? 1 : 0;
    return result;
}
