#include "app/Letterbox.hpp"

sf::FloatRect letterboxViewport(sf::Vector2u windowSize, sf::Vector2f areaSize)
{
    const float width = static_cast<float>(windowSize.x);
    const float height = static_cast<float>(windowSize.y);
    if (width <= 0.0f || height <= 0.0f)
        return sf::FloatRect(0.0f, 0.0f, 1.0f, 1.0f);

    // Compared as products, so that proportions that are equal give the whole window exactly
    // (9 x 6.75 and 1200 x 900 both give 8100).
    const float windowByArea = width * areaSize.y;
    const float areaByWindow = height * areaSize.x;
    if (windowByArea > areaByWindow)
    {
        // Wider than the area: bars left and right.
        const float shown = areaByWindow / windowByArea;
        return sf::FloatRect((1.0f - shown) / 2.0f, 0.0f, shown, 1.0f);
    }
    if (windowByArea < areaByWindow)
    {
        // Taller than the area: bars above and below.
        const float shown = windowByArea / areaByWindow;
        return sf::FloatRect(0.0f, (1.0f - shown) / 2.0f, 1.0f, shown);
    }
    return sf::FloatRect(0.0f, 0.0f, 1.0f, 1.0f);
}
