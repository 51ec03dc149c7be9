/*
 * Builds a sensor box with a matching rectangle and passes contacts on to linked objects. Both
 * constructors finish in createBody; one sets the pocket flag first, the other fills the list.
 */
#include "objects/Sensor.hpp"

#include <iostream>
#include <utility>

Sensor::Sensor(b2World* world, const sf::Vector2f& position, const sf::Vector2f& size,
               sf::Color colour)
    : sf::RectangleShape(sf::Vector2f(0.0f, 0.0f))
{
    isPocket = true;
    createBody(world, position, size, colour);
}

Sensor::Sensor(b2World* world, const sf::Vector2f& position, const sf::Vector2f& size,
               sf::Color colour, std::vector<PhysicalObject*> linked)
    : sf::RectangleShape(sf::Vector2f(0.0f, 0.0f))
{
    std::cout << "Creating a sensor with " << linked.size() << " objects." << std::endl;
    linkedObjects = std::move(linked);
    createBody(world, position, size, colour);
}

void Sensor::createBody(b2World* world, const sf::Vector2f& position, const sf::Vector2f& size,
                        sf::Color colour)
{
    createStaticBox(world, position, size, true);

    setPosition(position);
    setSize(size);
    // The origin moves to the middle because the body's position is the box's centre, while SFML
    // places a rectangle by its corner.
    setOrigin(size.x * 0.5f, size.y * 0.5f);
    setRotation(0.0f);
    setFillColor(colour);
}

void Sensor::draw(sf::RenderTarget& target, sf::RenderStates) const
{
    const sf::RectangleShape plain(*this);
    target.draw(plain, sf::RenderStates::Default);
}

void Sensor::handleContact(bool begin)
{
    std::cout << "Handling sensor, processing " << linkedObjects.size() << " objects" << std::endl;
    // Each pointer must be non-null and still live here. An object listed twice is called twice,
    // so a spinner would reverse and reverse back.
    for (PhysicalObject* object : linkedObjects)
    {
        if (begin)
            object->activate();
        else
            object->deactivate();
    }
}
