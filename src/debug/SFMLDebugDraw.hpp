#pragma once

#include "debug/DebugDraw.hpp"

#include <SFML/Graphics/Drawable.hpp>

class b2World;

/// The physics debug overlay: asks the world for its debug geometry and draws what was collected.
class SFMLDebugDraw : public sf::Drawable
{
public:
    /// Binds the overlay to `world` and asks for fixture shapes only.
    void setWorld(b2World* world);
    /// Discards the collected geometry.
    void clear();

    /// Not owned; null until setWorld.
    b2World* world = nullptr;
    DebugDraw drawer;

protected:
    /// Emits a fresh set of arrays and draws every array collected so far with default states.
    /// Only valid after setWorld.
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;
};
