#include "debug/SFMLDebugDraw.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <box2d/b2_world.h>

void SFMLDebugDraw::setWorld(b2World* world)
{
    this->world = world;
    world->SetDebugDraw(&drawer);
    drawer.SetFlags(b2Draw::e_shapeBit);
}

void SFMLDebugDraw::clear()
{
    drawer.arrays.clear();
}

void SFMLDebugDraw::draw(sf::RenderTarget& target, sf::RenderStates) const
{
    // The world calls back into `drawer`, which appends a fresh set to what was collected.
    world->DebugDraw();
    for (const sf::VertexArray& array : drawer.arrays)
        target.draw(array, sf::RenderStates::Default);
}
