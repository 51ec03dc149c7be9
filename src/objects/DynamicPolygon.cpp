/*
 * Couples a Box2D body with an SFML shape for the balls and the cube. The body leads: update()
 * copies its position and angle to the shape. A pocket is met inside the world step, where a body
 * may not be moved, so enterPocket() only changes the filter of a pocketable object or sets
 * `respawnPending`, and the next update() does the move.
 */
#include "objects/DynamicPolygon.hpp"

#include "objects/CollisionFilter.hpp"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <iostream>
#include <vector>

DynamicPolygon::DynamicPolygon(b2World* world, const DynamicPolygonDef& def)
    : sf::CircleShape(0.0f, 30), pocketable(def.pocketable), spawnPosition(def.position),
      number(def.number)
{
    const float radius = def.radius;
    const int pointCount = def.pointCount;
    isDynamic = true;
    b2BodyDef bodyDef = makeBodyDef(def.position, 0.0f);
    body = world->CreateBody(&bodyDef);

    // With 2 corners or fewer the shape keeps its 30 points and draws as a near circle, while the
    // body gets a true one.
    if (pointCount > 2)
        setPointCount(static_cast<std::size_t>(pointCount));
    setTexture(def.texture, false);
    setTextureRect(def.textureRect);
    setPosition(def.position);
    setRadius(radius);
    setOrigin(radius, radius);

    body->SetLinearDamping(0.5f);
    body->SetAngularDamping(0.5f);

    if (pointCount > 2)
    {
        // The body's outline is the drawn one: the shape's points, moved so the centre is 0.
        std::vector<b2Vec2> vertices(static_cast<std::size_t>(pointCount));
        for (std::size_t i = 0; i < vertices.size(); ++i)
        {
            // SFML measures points from the corner of the bounding box: with radius 0.5 the first
            // is (0.5, 0), which becomes (0, -0.5). The radius must already be set.
            const sf::Vector2f point = getPoint(i);
            vertices[i].Set(point.x - radius, point.y - radius);
        }
        b2PolygonShape polygon;
        // Box2D's polygons hold at most 8 corners by default.
        polygon.Set(vertices.data(), pointCount);
        b2FixtureDef fixtureDef =
            makeFixtureDef(&polygon, collision::kBallCategory, collision::kBallMask);
        body->CreateFixture(&fixtureDef);
    }
    else
    {
        b2CircleShape circle;
        circle.m_radius = radius;
        circle.m_p.SetZero();
        b2FixtureDef fixtureDef =
            makeFixtureDef(&circle, collision::kBallCategory, collision::kBallMask);
        body->CreateFixture(&fixtureDef);
    }

    if (!font.loadFromFile(def.fontFile))
        std::cout << "Unable to load font for circle" << std::endl;
}

void DynamicPolygon::draw(sf::RenderTarget& target, sf::RenderStates) const
{
    const sf::CircleShape plain(*this);
    target.draw(plain, sf::RenderStates::Default);
}

void DynamicPolygon::update()
{
    if (respawnPending)
    {
        // Done before followBody(), so that the shape shows the spawn in this same update.
        placeAt(b2Vec2(spawnPosition.x, spawnPosition.y));
        respawnPending = false;
    }
    followBody();
}

void DynamicPolygon::followBody()
{
    const b2Vec2 position = body->GetPosition();
    setPosition(position.x, position.y);
    setRotation(body->GetAngle() * kRadiansToDegrees);
}

bool DynamicPolygon::isAtRest() const
{
    const b2Vec2 velocity = body->GetLinearVelocity();
    return std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y) < kRestSpeed;
}

void DynamicPolygon::placeAt(b2Vec2 position)
{
    body->SetTransform(position, 0.0f);
    // Without clearing the speeds the body would leave `position` with its old motion.
    body->SetAngularVelocity(0.0f);
    body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
}

void DynamicPolygon::drive(b2Vec2 velocity, float angularVelocity)
{
    body->SetLinearVelocity(velocity);
    body->SetAngularVelocity(angularVelocity);
}

void DynamicPolygon::enterPocket()
{
    if (pocketable)
    {
        std::cout << "pocketed " << number << std::endl;
        takeOutOfPlay();
    }
    else
    {
        std::cout << "Respawn?" << std::endl;
        respawnPending = true;
    }
}

void DynamicPolygon::takeOutOfPlay()
{
    pocketed = true;
    b2Filter filter;
    filter.categoryBits = collision::kNone;
    filter.maskBits = collision::kNone;
    filter.groupIndex = 0;
    // The constructor makes one fixture, so the head of the list is the one to change. The body
    // keeps its position and velocity.
    body->GetFixtureList()->SetFilterData(filter);
}
