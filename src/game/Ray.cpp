/*
 * Casts the aim line through the world's fixtures and keeps the shortened segment for drawing. A
 * new angle shows only after the next update(), since draw() just submits the stored vertices. A
 * default-constructed ray has no world or vertices, so it must be replaced before update() is
 * called.
 */
#include "game/Ray.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cmath>

Ray::Ray(b2World* world, sf::Color colour) : world(world), vertices(sf::Lines, 2)
{
    vertices[0].color = colour;
    vertices[1].color = colour;
}

void Ray::update(sf::Vector2f start)
{
    const sf::Vector2f end = start + length * sf::Vector2f(std::cos(angle), std::sin(angle));

    b2RayCastInput input;
    input.p1.Set(start.x, start.y);
    input.p2.Set(end.x, end.y);
    input.maxFraction = 1.0f;

    // Every non-sensor fixture can stop the line, whatever its collision filter says.
    float fraction = 1.0f;
    for (const b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        const b2Transform& transform = body->GetTransform();
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
             fixture = fixture->GetNext())
        {
            if (fixture->IsSensor())
                continue;
            b2RayCastOutput output;
            // The output is filled only on a hit, so the result is tested first. The smallest
            // fraction wins: hits at 0.5 and 0.3 of a 10 m line end it 3 m from the start.
            if (fixture->GetShape()->RayCast(&output, input, transform, 0) &&
                output.fraction < fraction)
                fraction = output.fraction;
        }
    }

    vertices[0].position = start;
    vertices[1].position = start + (end - start) * fraction;
}

void Ray::draw(sf::RenderTarget& target, sf::RenderStates) const
{
    target.draw(vertices, sf::RenderStates::Default);
}
