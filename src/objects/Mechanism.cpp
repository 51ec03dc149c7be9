/*
 * Creates the anchor and moving body that a derived constructor then joins, and draws the moving
 * part. The bodies must exist before the joint is made, because its definition points to both.
 */
#include "objects/Mechanism.hpp"

#include "objects/CollisionFilter.hpp"

#include <box2d/b2_world.h>

void Mechanism::createAnchorAndMovingBody(b2World* world, sf::Vector2f position, int angleDegrees,
                                          float anchorHalfSide, sf::Vector2f size,
                                          uint16 movingCategory, uint16 movingMask)
{
    anchorBodyDef.position.Set(position.x, position.y);
    anchorBodyDef.angle = static_cast<float>(angleDegrees) * kDegreesToRadians;
    anchorBodyDef.type = b2_staticBody;
    body = world->CreateBody(&anchorBodyDef);

    // makeBodyDef reads isDynamic, so a derived constructor sets it before this call; left false,
    // the moving part would be static and no motor could move it.
    b2BodyDef movingDef = makeBodyDef(position, 0.0f);
    movingBody = world->CreateBody(&movingDef);

    anchorShape.SetAsBox(anchorHalfSide, anchorHalfSide);
    anchorShape.m_radius = 0.0f;
    movingShape.SetAsBox(size.x / 2.0f, size.y / 2.0f);
    movingShape.m_radius = 0.0f;

    b2FixtureDef anchorFixture =
        makeFixtureDef(&anchorShape, collision::kAnchorCategory, collision::kAnchorMask);
    body->CreateFixture(&anchorFixture);
    b2FixtureDef movingFixture = makeFixtureDef(&movingShape, movingCategory, movingMask);
    movingBody->CreateFixture(&movingFixture);
}

void Mechanism::draw(sf::RenderTarget& target, sf::RenderStates) const
{
    // The copy has the base type, so drawing it runs SFML's own draw; drawing *this would call
    // this override again without end.
    const sf::RectangleShape plain(*this);
    target.draw(plain, sf::RenderStates::Default);
}
