#include "game/Ray.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cmath>

namespace
{
/// Keeps the smallest hit fraction of a world ray cast over the non-sensor fixtures, with no
/// collision filtering. Sensors are skipped; every other hit shortens the ray, so the world
/// only visits fixtures that could be nearer still.
class NearestHit : public b2RayCastCallback
{
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&,
                        float hitFraction) override
    {
        if (fixture->IsSensor())
            return -1.0f; // ignore it and go on with the ray as it was
        if (hitFraction < fraction)
            fraction = hitFraction;
        return fraction;
    }

    float fraction = 1.0f;
};
} // namespace

Ray::Ray(b2World* world, sf::Color colour) : world(world), vertices(sf::Lines, 2)
{
    vertices[0].color = colour;
    vertices[1].color = colour;
}

void Ray::update(sf::Vector2f start)
{
    const sf::Vector2f end = start + length * sf::Vector2f(std::cos(angle), std::sin(angle));

    // Every non-sensor fixture can stop the line, whatever its collision filter says. The world's
    // ray cast visits only the fixtures whose bounding boxes the segment crosses, and each shape
    // computes its hit fraction the same way whether it is tested alone or through the world.
    NearestHit nearest;
    world->RayCast(&nearest, b2Vec2(start.x, start.y), b2Vec2(end.x, end.y));

    vertices[0].position = start;
    vertices[1].position = start + (end - start) * nearest.fraction;
}

void Ray::draw(sf::RenderTarget& target, sf::RenderStates) const
{
    target.draw(vertices, sf::RenderStates::Default);
}
