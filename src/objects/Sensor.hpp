#pragma once

#include "objects/PhysicalObject.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RectangleShape.hpp>

#include <vector>

class b2World;

/// A coloured area that reports objects passing over it without stopping them: a pocket, or a
/// trigger that switches its linked objects when a contact begins and ends.
class Sensor : public sf::RectangleShape, public PhysicalObject
{
public:
    Sensor() = default;
    /// A pocket centred on `position` with full extents `size` (metres).
    Sensor(b2World* world, const sf::Vector2f& position, const sf::Vector2f& size,
           sf::Color colour);
    /// A trigger that forwards contacts to `linked` (non-owning, kept in order).
    Sensor(b2World* world, const sf::Vector2f& position, const sf::Vector2f& size, sf::Color colour,
           std::vector<PhysicalObject*> linked);

    /// Draws a plain rectangle copy with default states; `states` is ignored.
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;
    /// Activates (on a begin) or deactivates (on an end) every linked object in order.
    void handleContact(bool begin);

    /// Non-owning; empty for pockets.
    std::vector<PhysicalObject*> linkedObjects;
    bool isPocket = false;

private:
    void createBody(b2World* world, const sf::Vector2f& position, const sf::Vector2f& size,
                    sf::Color colour);
};
