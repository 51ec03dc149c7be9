#include "app/WindowSize.hpp"

#include <algorithm>

namespace
{
/// What a desktop without a known work area keeps for its panels and docks, pixels.
constexpr int kPanelMarginX = 32;
constexpr int kPanelMarginY = 64;
/// What a window manager's frame takes around the window's inside, pixels: its borders, and a
/// title bar above.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;
/// The smallest inside a window is given, however small the room.
constexpr unsigned int kSmallestWidth = 320;
constexpr unsigned int kSmallestHeight = 240;

/// The largest w x h with w : h = 4 : 3 and w <= width, h <= height.
sf::Vector2u largestFourByThree(unsigned int width, unsigned int height)
{
    const unsigned int units = std::min(width / 4, height / 3);
    return sf::Vector2u(units * 4, units * 3);
}
} // namespace

sf::IntRect windowRoom(const std::optional<sf::IntRect>& workArea, sf::Vector2u desktopSize)
{
    const sf::IntRect screen(0, 0, static_cast<int>(desktopSize.x),
                             static_cast<int>(desktopSize.y));
    sf::IntRect room;
    if (workArea && workArea->intersects(screen, room) && room.width > 0 && room.height > 0)
        return room;
    return sf::IntRect(kPanelMarginX / 2, kPanelMarginY / 2,
                       std::max(screen.width - kPanelMarginX, 0),
                       std::max(screen.height - kPanelMarginY, 0));
}

sf::Vector2u fittingWindowSize(const sf::IntRect& room, sf::Vector2u largest,
                               const std::optional<sf::Vector2u>& wanted)
{
    const unsigned int roomWidth = static_cast<unsigned int>(std::max(room.width - kFrameWidth, 0));
    const unsigned int roomHeight =
        static_cast<unsigned int>(std::max(room.height - kFrameHeight, 0));
    const unsigned int width = std::max(roomWidth, kSmallestWidth);
    const unsigned int height = std::max(roomHeight, kSmallestHeight);
    if (!wanted || wanted->x == 0 || wanted->y == 0)
    {
        const sf::Vector2u fits = largestFourByThree(width, height);
        return largestFourByThree(std::min(fits.x, largest.x), std::min(fits.y, largest.y));
    }
    if (wanted->x <= width && wanted->y <= height)
        return *wanted;
    // A chosen size that no longer fits keeps its proportions as it shrinks: the side that is
    // too long by the most takes the room's length.
    const unsigned long long wantedX = wanted->x;
    const unsigned long long wantedY = wanted->y;
    if (wantedX * height >= wantedY * width)
        return sf::Vector2u(width,
                            std::max(1u, static_cast<unsigned int>(wantedY * width / wantedX)));
    return sf::Vector2u(std::max(1u, static_cast<unsigned int>(wantedX * height / wantedY)),
                        height);
}

sf::Vector2i centredWindowPosition(const sf::IntRect& room, sf::Vector2u size)
{
    // A window manager places the frame's top-left corner where the window asks to be; without
    // one the inside stands there, and the frame's room below it is left over.
    const int outerWidth = static_cast<int>(size.x) + kFrameWidth;
    const int outerHeight = static_cast<int>(size.y) + kFrameHeight;
    return sf::Vector2i(room.left + std::max((room.width - outerWidth) / 2, 0),
                        room.top + std::max((room.height - outerHeight) / 2, 0));
}
