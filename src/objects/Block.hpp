#pragma once

#include "objects/PhysicalObject.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Texture.hpp>

class b2World;

/// A static textured rectangle: one of the table's walls.
class Block : public sf::RectangleShape, public PhysicalObject
{
public:
    Block() = default;
    /// A static box body centred on `position` with full extents `size` (metres), drawn with
    /// `textureRect` (pixels) of `texture` (not owned; null for none).
    Block(b2World* world, const sf::Vector2f& position, const sf::Vector2f& size,
          const sf::Texture* texture, const sf::IntRect& textureRect);

    /// Draws a plain rectangle copy with default states; `states` is ignored.
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;
};
