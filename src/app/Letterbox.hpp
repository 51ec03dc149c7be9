#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

/// The part of a window of `windowSize` pixels that shows an area of `areaSize` (any unit) at the
/// largest size that keeps the area's proportions, centred, as fractions of the window: a view's
/// viewport. The whole window, exactly, when the window has the area's proportions or no pixels
/// along one side.
sf::FloatRect letterboxViewport(sf::Vector2u windowSize, sf::Vector2f areaSize);
